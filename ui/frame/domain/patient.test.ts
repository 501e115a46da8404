import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { buildPatient, dobToWire, emptyPatient, localDay, patientFromStored, storedPatient } from './patient';

// Each zone with its offset on 1 January 2020, as getTimezoneOffset gives it (minutes west of UTC).
const zoneOffsets: Record<string, number> = {
  UTC: 0,
  'Asia/Tokyo': -540,
  'America/Los_Angeles': 480,
  'Pacific/Kiritimati': -840,
  'Pacific/Pago_Pago': 660,
};
const zones = Object.keys(zoneOffsets);

describe.each(zones)('dates of birth in %s', (zone) => {
  const previous = process.env.TZ;
  beforeEach(() => {
    process.env.TZ = zone;
  });
  afterEach(() => {
    if (previous === undefined) delete process.env.TZ;
    else process.env.TZ = previous;
  });

  it('applies the zone', () => {
    expect(new Date(2020, 0, 1).getTimezoneOffset()).toBe(zoneOffsets[zone]);
  });

  it('midnight UTC of 1 May 1990 shows 1 May 1990; age counts from it', () => {
    const may1 = '1990-05-01T00:00:00.000Z';
    expect(localDay(buildPatient({ dob: may1 }).dob!)).toBe('1990-05-01');
    expect(buildPatient({ dob: may1 }, new Date(2026, 3, 30, 12).getTime()).age).toBe(35);
    expect(buildPatient({ dob: may1 }, new Date(2026, 4, 2, 12).getTime()).age).toBe(36);
  });

  it.each(['1990-05-01T00:00:00.000Z', '2000-02-29T00:00:00Z', '1969-12-31T00:00:00.000Z', '2024-01-01'])(
    'five read/write cycles of %s keep the calendar day',
    (wire) => {
      const day = wire.slice(0, 10);
      let text = wire;
      for (let i = 0; i < 5; i += 1) {
        const patient = buildPatient({ id: 1, dob: text });
        expect(localDay(patient.dob!)).toBe(day);
        text = dobToWire(patient.dob!);
        expect(text).toBe(`${day}T00:00:00.000Z`);
      }
    },
  );

  it.each([
    ['1990-05-01T00:00:00', '1990-05-01'],
    ['1990-05-01 00:00:00', '1990-05-01'],
    ['1990-05-01T00:00:00.000', '1990-05-01'],
    ['1990-05-01T23:30', '1990-05-01'],
    ['1990-05-01T00:00:00+09:00', '1990-04-30'],
  ])('the text %s is read as UTC: %s', (wire, day) => {
    expect(localDay(buildPatient({ dob: wire }).dob!)).toBe(day);
  });

  it('an unreadable text gives no date of birth', () => {
    expect(buildPatient({ dob: '1990-13-45T00:00:00' }).dob).toBeNull();
    expect(buildPatient({ dob: 'soon' })).toMatchObject({ dob: null, age: 0 });
  });

  it('the stored form reads back as the same patient; a birthday keeps its day', () => {
    const patient = buildPatient({ id: 1, first_name: 'Ann', dob: '1990-05-01T00:00:00.000Z', created_at: '2025-01-02T03:04:05Z' });
    const stored = storedPatient(patient);
    expect([stored.dob, stored.created_at]).toEqual(['1990-05-01T00:00:00.000Z', '2025-01-02T03:04:05.000Z']);
    expect(patientFromStored(stored)).toEqual(patient);
    expect(localDay(patientFromStored(storedPatient(buildPatient({ dob: '1990-05-01T23:30' }))).dob!)).toBe('1990-05-01');
  });

  it('a date picked in the form is written as its own calendar day', () => {
    expect(dobToWire(new Date(1990, 4, 1))).toBe('1990-05-01T00:00:00.000Z');
    expect(dobToWire(new Date(1990, 4, 1, 23, 59))).toBe('1990-05-01T00:00:00.000Z');
  });
});

describe('buildPatient', () => {
  it('fills the defaults of a sparse record', () => {
    const p = buildPatient({ id: 9, first_name: 'Ann', last_name: 'Lee', mrn: null });
    expect(p).toMatchObject({ id: 9, dob: null, age: 0, mrn: '', phone: '', email: '', gender: 'M', full_name: 'Ann Lee', created_at: null });
  });

  it('reads created_at and number dates as instants', () => {
    const p = buildPatient({ created_at: '2025-01-02T03:04:05Z', dob: 0, gender: 'F' });
    expect(p.created_at?.toISOString()).toBe('2025-01-02T03:04:05.000Z');
    expect(p.dob?.getTime()).toBe(0);
    expect(p.gender).toBe('F');
  });

  it('the empty patient has no age', () => {
    expect(emptyPatient().age).toBeNull();
    expect(buildPatient(null).mrn).toBeNull();
  });
});
