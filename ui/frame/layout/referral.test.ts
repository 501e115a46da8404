import { beforeEach, describe, expect, it } from 'vitest';
import { captureReferral, clearReferral, readReferral } from './referral';

const DAY = 86_400_000;

describe('referral capture', () => {
  beforeEach(() => localStorage.clear());

  it('keeps the first valid code for 30 days, then takes a new one', () => {
    const t0 = 1_700_000_000_000;
    captureReferral('?ref=ABC', t0);
    expect(readReferral(t0)).toBe('ABC');
    captureReferral('?ref=XYZ', t0 + 29 * DAY);
    expect(readReferral(t0 + 29 * DAY)).toBe('ABC');
    captureReferral('?ref=XYZ', t0 + 30 * DAY);
    expect(readReferral(t0 + 30 * DAY)).toBe('XYZ');
  });

  it.each([
    ['?ref=%20%20CODE1%20', 'CODE1'],
    [`?ref=${'A'.repeat(32)}`, 'A'.repeat(32)],
    [`?ref=${'A'.repeat(33)}`, null],
    ['?ref=%20%20', null],
    ['?other=1', null],
  ])('%s stores %s', (search, stored) => {
    captureReferral(search, 1000);
    expect(readReferral(1000)).toBe(stored);
  });

  it('treats a damaged record as none and clears', () => {
    localStorage.setItem('velmora.referral', JSON.stringify({ code: 5, savedAt: 1 }));
    captureReferral('?ref=NEW', 10);
    expect(readReferral(10)).toBe('NEW');
    clearReferral();
    expect(readReferral(10)).toBeNull();
  });
});
