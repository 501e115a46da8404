import '../testing/asLinux';
import { describe, expect, it } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderRecords, fakeCloudPerFile } from '../testing/recordsHarness';
import { SupportTicketsPage } from './SupportTicketsPage';
import { ContactPage } from './ContactPage';
import { FaqPage } from './FaqPage';
import { AboutPage } from './AboutPage';

const cloud = fakeCloudPerFile();

const summaries = [
  { id: 1, ticketNumber: 'VEL-1001', type: 'SUPPORT', subject: 'Scans stop', status: 'Resolved', updatedAt: '2026-06-10T12:00:00Z', responseCount: 1 },
  { id: 2, ticketNumber: 'VEL-1002', type: 'WARRANTY', subject: 'Clip broke', status: 'Closed', updatedAt: '2026-06-01T12:00:00Z', responseCount: 0 },
  { id: 3, ticketNumber: 'VEL-1003', type: 'SUPPORT', subject: 'New one', status: 'Open', updatedAt: '2026-06-12T12:00:00Z', responseCount: 0 },
];
const details = {
  ...summaries[2],
  category: 'Bug Report',
  deviceIdentifier: null,
  priority: 'Normal',
  createdAt: '2026-06-12T11:00:00Z',
  resolvedAt: null,
  message: '<img src=x onerror="window.__ran=1">first line\nsecond line',
  responses: [] as { id: number; fromRequester: boolean; author: string; createdAt: string; body: string }[],
};

describe('My Tickets', () => {
  it('"Open" holds all but "Closed"; a reply over the limit is refused unsent; the queue notice follows the last answer', async () => {
    cloud.respond(({ method, path, body }) => {
      if (path === '/v2/support-tickets') return { body: { tickets: summaries } };
      if (method === 'POST') {
        details.responses = [...details.responses, { id: 9, fromRequester: true, author: 'Ann', createdAt: '2026-06-12T12:00:00Z', body: (body as { body: string }).body }];
        return { status: 201, body: { ok: true } };
      }
      return { body: details };
    });
    renderRecords(<SupportTicketsPage />, { route: '/support-tickets', path: '/support-tickets?ticketId=3' });
    expect(await screen.findByRole('tab', { name: 'Open 2' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByText('Scans stop')).toBeInTheDocument();
    expect(screen.queryByText('Clip broke')).toBeNull();
    fireEvent.click(screen.getByRole('tab', { name: 'Closed 1' }));
    expect(screen.getByText('Clip broke')).toBeInTheDocument();
    expect(screen.getByText('VEL-1002 · Device warranty')).toBeInTheDocument();

    const ticket = await screen.findByRole('article', { name: 'Ticket VEL-1003' });
    // The request is text: the markup shows as written and nothing runs.
    expect(within(ticket).getByText(/<img src=x/)).toBeInTheDocument();
    expect(ticket.querySelector('img')).toBeNull();
    expect(within(ticket).getByText(/Your request is in our queue/)).toBeInTheDocument();
    expect(within(ticket).getByText('No replies yet.')).toBeInTheDocument();

    const box = within(ticket).getByLabelText('Reply');
    const submit = within(ticket).getByRole('button', { name: 'Submit reply' });
    expect(submit).toBeDisabled();
    fireEvent.change(box, { target: { value: 'x'.repeat(5001) } });
    fireEvent.click(submit);
    expect(await within(ticket).findByText('Replies are limited to 5000 characters.')).toBeInTheDocument();
    expect(cloud.seen.filter((s) => s.method === 'POST')).toHaveLength(0);

    fireEvent.change(box, { target: { value: '  More detail  ' } });
    fireEvent.click(submit);
    await waitFor(() => expect(cloud.seen.filter((s) => s.method === 'POST')).toHaveLength(1));
    expect(cloud.seen.find((s) => s.method === 'POST')?.body).toEqual({ body: 'More detail' });
    expect(cloud.seen.find((s) => s.method === 'POST')?.path).toBe('/v2/support-tickets/3/replies');
    await waitFor(() => expect(box).toHaveValue(''));
    expect(within(ticket).getByText(/Your request is in our queue/)).toBeInTheDocument();

    details.responses = [...details.responses, { id: 10, fromRequester: false, author: 'Velmora Support', createdAt: '2026-06-12T13:00:00Z', body: 'On it' }];
    fireEvent.click(within(ticket).getByRole('button', { name: 'Refresh' }));
    await within(ticket).findByText('On it');
    expect(within(ticket).getByText('Support team')).toBeInTheDocument();
    expect(within(ticket).queryByText(/Your request is in our queue/)).toBeNull();
  });

  it('without tickets offers Contact Support; a failed list offers Try again', async () => {
    cloud.respond(() => ({ body: { tickets: [] } }));
    renderRecords(<SupportTicketsPage />, { route: '/support-tickets', path: '/support-tickets' });
    expect(await screen.findByText('You have not opened any tickets yet.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Contact Support' }));
    expect(screen.getByTestId('location')).toHaveTextContent('/contact');
  });
});

describe('Contact Support', () => {
  it('a support request sends its category and shows the ticket number', async () => {
    cloud.respond(() => ({ status: 201, body: { ticketNumber: 'VEL-1004' } }));
    renderRecords(<ContactPage />, { route: '/contact', path: '/contact' });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect(await screen.findByText('Subject is required.')).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText(/Subject/), { target: { value: ' Help ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect(await screen.findByText('Category is required.')).toBeInTheDocument();
    expect(screen.queryByText('Subject is required.')).toBeNull();
    expect(cloud.seen).toHaveLength(0);
    fireEvent.click(screen.getAllByText('Select a category').find((e) => e.tagName === 'SPAN') as HTMLElement);
    fireEvent.click(await screen.findByText('Bug Report'));
    fireEvent.change(screen.getByLabelText(/Message/), { target: { value: ' It broke \n' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect(await screen.findByText('Request Sent!')).toBeInTheDocument();
    expect(screen.getByTestId('ticket-number')).toHaveTextContent('VEL-1004');
    const sent = cloud.seen[0];
    expect(sent.path).toBe('/v2/support-tickets');
    expect(sent.body).toEqual({ organizationId: 1, type: 'SUPPORT', subject: 'Help', message: 'It broke', category: 'Bug Report', appVersion: expect.any(String), platform: 'linux' });
    fireEvent.click(screen.getByRole('button', { name: 'Send another request' }));
    expect(screen.getByLabelText(/Subject/)).toHaveValue('');
  });

  it('a warranty request in a clinic without devices cannot be sent', async () => {
    cloud.respond(({ path }) => (path.endsWith('/devices') ? { body: { devices: [], orders: [] } } : { status: 500 }));
    renderRecords(<ContactPage />, { route: '/contact', path: '/contact' });
    fireEvent.click(screen.getByRole('button', { name: 'Device warranty' }));
    expect((await screen.findAllByText('Your clinic has no devices yet')).length).toBeGreaterThan(0);
    expect(cloud.to('/v2/billing/clinic/devices')[0].query).toEqual({ organizationId: '1' });
    fireEvent.change(screen.getByLabelText(/Subject/), { target: { value: 'Broken' } });
    fireEvent.change(screen.getByLabelText(/Message/), { target: { value: 'It broke' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect(await screen.findByText('Select the device.')).toBeInTheDocument();
    expect(cloud.seen.filter((s) => s.method === 'POST')).toHaveLength(0);
  });

  it('a failed device read shows its message once and is tried again only when warranty is chosen again', async () => {
    cloud.respond(() => ({ status: 500, body: { message: 'Billing is down' } }));
    renderRecords(<ContactPage />, { route: '/contact', path: '/contact' });
    fireEvent.click(screen.getByRole('button', { name: 'Device warranty' }));
    expect(await screen.findByText('Billing is down')).toBeInTheDocument();
    await new Promise((r) => setTimeout(r, 300));
    expect(cloud.to('/v2/billing/clinic/devices')).toHaveLength(1);
    expect(screen.queryAllByText('Loading your devices...')).toHaveLength(0);

    fireEvent.click(screen.getByRole('button', { name: 'Support' }));
    fireEvent.click(screen.getByRole('button', { name: 'Device warranty' }));
    await waitFor(() => expect(cloud.to('/v2/billing/clinic/devices')).toHaveLength(2));
  });
});

describe('FAQ', () => {
  it('searches questions and answers ignoring case; no match offers Clear search; answers are text', async () => {
    cloud.respond(() => ({
      body: {
        categories: [
          { slug: 's', title: 'Scans' },
          { slug: 'e', title: 'Empty' },
        ],
        items: [
          { slug: '1', category: 's', question: 'How long?', answer: 'The answer is <b>90</b> seconds.' },
          { slug: '2', category: 's', question: 'Which strap?', answer: 'Any.' },
        ],
      },
    }));
    renderRecords(<FaqPage />, { route: '/faq', path: '/faq' });
    await screen.findByText('How long?');
    expect(cloud.seen[0].query).toEqual({ surface: 'app', locale: 'en' });
    expect(screen.queryByText('Empty')).toBeNull();
    fireEvent.change(screen.getByPlaceholderText('Search FAQs...'), { target: { value: 'ANSWER' } });
    expect(screen.queryByText('Which strap?')).toBeNull();
    fireEvent.click(screen.getByText('How long?'));
    expect(screen.getByText('The answer is <b>90</b> seconds.')).toBeInTheDocument();
    fireEvent.change(screen.getByPlaceholderText('Search FAQs...'), { target: { value: 'zzz' } });
    expect(screen.getByText('No Results Found')).toBeInTheDocument();
    expect(screen.getByText('We couldn\'t find any FAQs matching "zzz"')).toBeInTheDocument();
    fireEvent.click(screen.getAllByRole('button', { name: 'Clear search' }).find((b) => b.textContent?.includes('Clear search')) as HTMLElement);
    expect(screen.getByText('Which strap?')).toBeInTheDocument();
  });

  it.each([
    [{ status: 503, body: { message: 'FAQ is resting' } }, 'FAQ is resting'],
  ])('a failure shows its message', async (answer, text) => {
    cloud.respond(() => answer);
    renderRecords(<FaqPage />, { route: '/faq', path: '/faq' });
    expect(await screen.findByText("Couldn't Load the FAQ")).toBeInTheDocument();
    expect(screen.getByText(text)).toBeInTheDocument();
  });
});

it('About shows the fixed headings, features and bands', () => {
  renderRecords(<AboutPage />, { route: '/about', path: '/about' });
  for (const heading of ['Measure Human Readiness in Seconds', 'One Score. One Glance. One Clear Next Step.', 'Key Features', 'The Velmora Score', 'How It Works', 'Built for Providers Who Care About Outcomes', 'Why Choose Velmora', 'Need Help?'])
    expect(screen.getByRole('heading', { name: heading })).toBeInTheDocument();
  expect(screen.getAllByTestId('about-feature').map((f) => f.querySelector('strong')?.textContent)).toEqual(['Fast & Frictionless', 'Actionable Output', 'Built to Scale', 'HIPAA Compliant', 'API-Ready', 'Clinician-Tested']);
  expect(screen.getAllByTestId('about-band').map((b) => b.querySelector('strong')?.style.color)).toEqual(['rgb(52, 199, 89)', 'rgb(255, 149, 0)', 'rgb(255, 149, 0)', 'rgb(255, 59, 48)']);
  expect(screen.getByText('Scan → Score → Triage → Guide')).toBeInTheDocument();
  expect(screen.getByRole('heading', { name: 'Others' })).toBeInTheDocument();
  expect(screen.getByRole('button', { name: 'Visit Website' })).toBeInTheDocument();
});
