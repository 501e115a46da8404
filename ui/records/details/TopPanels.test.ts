import { afterEach, describe, expect, it } from 'vitest';
import { dobFromWire } from '../../frame/domain';
import { datePart, phoneText } from './TopPanels';

const zoneBefore = process.env.TZ;
afterEach(() => {
  process.env.TZ = zoneBefore;
});

// The panel's "Date of Birth" is the local calendar day the clinic entered, in any zone: the same
// text as local midnight of that day in the default locale (whatever locale the machine has).
describe.each(['America/Los_Angeles', 'Asia/Tokyo'])('the panel birth date in %s', (zone) => {
  it('midnight UTC of 1 May 1990 shows 1 May 1990', () => {
    process.env.TZ = zone;
    expect(new Date(2020, 0, 1).getTimezoneOffset()).toBe(zone === 'Asia/Tokyo' ? -540 : 480);
    const shown = datePart(dobFromWire('1990-05-01T00:00:00.000Z'));
    expect(shown).toBe(new Date(1990, 4, 1).toLocaleString().split(',')[0]);
    expect(shown).not.toBe(new Date(1990, 3, 30).toLocaleString().split(',')[0]);
  });
});

describe('panel texts', () => {
  it.each<[Date | null, string]>([
    [null, '--'],
    [new Date(Number.NaN), '--'],
  ])('a missing or unreadable date shows %s', (date, text) => expect(datePart(date)).toBe(text));

  it.each<[string, string]>([
    ['5551234567', '(555) 123-4567'],
    ['+1 555 123 4567 8', '(155) 512-3456'],
    ['555-123', '555-123'],
  ])('phone %s shows %s', (phone, text) => expect(phoneText(phone)).toBe(text));
});
