import { describe, expect, it } from 'vitest';
import type { FaqAnswer, TicketDetails } from './supportRecords';
import { contactBody, contactError, emptyContactForm, groupFaq, replyError, showsQueueNotice, statusPill, type ContactForm } from './supportRules';

const filled: ContactForm = { type: 'SUPPORT', subject: 'Help', category: 'Bug Report', message: 'It broke', deviceId: null };

describe('contact rules, first failing wins', () => {
  it.each([
    ['no organization', filled, null, 'Your organization is not loaded yet.'],
    ['everything blank', emptyContactForm(), 1, 'Subject is required.'],
    ['blank subject', { ...filled, subject: '   ' }, 1, 'Subject is required.'],
    ['support without category and message', { ...filled, category: '', message: '' }, 1, 'Category is required.'],
    ['warranty without device', { ...filled, type: 'WARRANTY' as const, category: '' }, 1, 'Select the device.'],
    ['blank message', { ...filled, message: ' \n ' }, 1, 'Message is required.'],
    ['5001 characters', { ...filled, message: 'x'.repeat(5001) }, 1, 'Message is limited to 5000 characters.'],
    ['5000 characters with blanks around', { ...filled, message: ` ${'x'.repeat(5000)} ` }, 1, null],
    ['warranty with device', { ...filled, type: 'WARRANTY' as const, category: '', deviceId: 3 }, 1, null],
  ])('%s', (_, form, org, message) => expect(contactError(form, org)).toBe(message));

  it('the body names a category for support and a device for warranty, never both', () => {
    const support = contactBody({ ...filled, subject: ' Help ', message: ' It broke ', deviceId: 9 }, 1, '0.11.0', 'linux');
    expect(support).toEqual({ organizationId: 1, type: 'SUPPORT', subject: 'Help', message: 'It broke', category: 'Bug Report', appVersion: '0.11.0', platform: 'linux' });
    expect(Object.keys(support)).not.toContain('deviceId');
    const warranty = contactBody({ ...filled, type: 'WARRANTY', deviceId: 9 }, 1, '0.11.0', 'linux');
    expect(warranty).toMatchObject({ deviceId: 9 });
    expect(Object.keys(warranty)).not.toContain('category');
  });
});

it.each([
  ['x'.repeat(5000), null],
  ['x'.repeat(5001), 'Replies are limited to 5000 characters.'],
])('reply of %#', (text, message) => expect(replyError(text)).toBe(message));

describe('tickets', () => {
  const ticket = (status: string, last?: boolean): TicketDetails =>
    ({ status, responses: last === undefined ? [] : [{ id: 1, fromRequester: last, author: 'a', createdAt: '', body: '' }] }) as unknown as TicketDetails;

  it.each([
    ['Open', undefined, true],
    ['Open', true, true],
    ['In Progress', false, false],
    ['Resolved', undefined, false],
    ['Closed', true, false],
  ])('%s, last from requester %s: queue notice %s', (status, last, shown) => expect(showsQueueNotice(ticket(status, last))).toBe(shown));

  it.each([
    ['Open', '#5AA9FF'],
    ['Pending', '#FFB547'],
    ['Resolved', '#5DDB7C'],
    ['Closed', 'rgba(255, 255, 255, 0.55)'],
    ['Escalated', 'rgba(255, 255, 255, 0.7)'],
  ])('%s pill text %s', (status, color) => expect(statusPill(status).color).toBe(color));
});

describe('FAQ', () => {
  const faq: FaqAnswer = {
    categories: [
      { slug: 'b', title: 'Billing' },
      { slug: 'a', title: 'Scans' },
      { slug: 'none', title: 'Empty' },
    ],
    items: [
      { slug: '1', category: 'a', question: 'How long?', answer: 'The answer is ninety seconds.' },
      { slug: '2', category: 'b', question: 'Velmora Day?', answer: 'A day.' },
    ],
  };
  it('groups in the answer category order and drops empty categories', () => {
    expect(groupFaq(faq).map((g) => g.category.title)).toEqual(['Billing', 'Scans']);
  });
  it.each([
    ['ANSWER', ['1']],
    ['velmora', ['2']],
    ['  ', ['2', '1']],
    ['nothing', []],
  ])('search %j', (search, slugs) => expect(groupFaq(faq, search).flatMap((g) => g.items.map((i) => i.slug))).toEqual(slugs));
});
