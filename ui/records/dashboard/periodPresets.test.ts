import { describe, expect, it } from 'vitest';
import { act, renderHook, waitFor } from '@testing-library/react';
// Local time: a zone with a clock change, set before any date is read.
process.env.TZ = 'America/New_York';
const { customPeriod, periodRange, useDashboardOverview } = await import('./periodPresets');
import type { DashboardOverview } from './dashboardRecords';
import { createTestStore, withPage } from '../../frame/testing/pageHarness';

// The hook answers to a page of a signed-in store.
const wrapper = () => ({ wrapper: withPage(createTestStore({ user: { id: 1 }, organization: { id: 7, name: 'Riverside Clinic' } })) });

const local = (d: Date) => [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds(), d.getMilliseconds()];

describe('periodRange', () => {
  it.each([
    ['a Wednesday', new Date(2026, 5, 17, 10), [2026, 6, 14, 0, 0, 0, 0]],
    ['a Sunday', new Date(2026, 5, 14, 18), [2026, 6, 14, 0, 0, 0, 0]],
    // Clocks go forward on Sunday 8 March 2026: still that Sunday's midnight.
    ['the week the clocks go forward', new Date(2026, 2, 11, 9), [2026, 3, 8, 0, 0, 0, 0]],
    // Back on Sunday 1 November 2026.
    ['the week the clocks go back', new Date(2026, 10, 4, 9), [2026, 11, 1, 0, 0, 0, 0]],
  ])('"week" on %s starts Sunday 00:00 and ends today 23:59:59.999', (_, now, from) => {
    const range = periodRange('week', now);
    expect(local(range.from)).toEqual(from);
    expect(local(range.to)).toEqual([now.getFullYear(), now.getMonth() + 1, now.getDate(), 23, 59, 59, 999]);
  });

  it('"today" and "month"', () => {
    const now = new Date(2026, 10, 4, 9);
    expect(local(periodRange('today', now).from)).toEqual([2026, 11, 4, 0, 0, 0, 0]);
    expect(local(periodRange('month', now).from)).toEqual([2026, 11, 1, 0, 0, 0, 0]);
    expect(periodRange('anything', now).key).toBe('month');
  });

  it('a custom range entered backwards is ordered and covers whole days', () => {
    const range = customPeriod(new Date(2026, 5, 20, 15), new Date(2026, 5, 10, 8));
    expect(local(range.from)).toEqual([2026, 6, 10, 0, 0, 0, 0]);
    expect(local(range.to)).toEqual([2026, 6, 20, 23, 59, 59, 999]);
  });
});

describe('useDashboardOverview', () => {
  const answer = (scans: number) => ({ summary: { scans: { value: scans, previous: null } } }) as unknown as DashboardOverview;

  it('sends the period in UTC with the negated offset; only the latest answer is kept', async () => {
    const calls: { query: Record<string, unknown>; resolve: (o: DashboardOverview) => void }[] = [];
    const fetcher = (query: Record<string, unknown>) => new Promise<DashboardOverview>((resolve) => calls.push({ query, resolve }));
    const { result } = renderHook(() => useDashboardOverview(7, fetcher as never), wrapper());
    await waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0].query).toMatchObject({ organizationId: 7, tzOffsetMinutes: -new Date().getTimezoneOffset(), from: result.current.range.from.toISOString() });
    act(() => result.current.setRange(periodRange('week')));
    await waitFor(() => expect(calls).toHaveLength(2));
    await act(async () => calls[1].resolve(answer(2)));
    await act(async () => calls[0].resolve(answer(1)));
    expect(result.current.overview?.summary.scans.value).toBe(2);
    expect(result.current.loading).toBe(false);
  });

  it('a failure keeps the last answer and names the error, or the fallback', async () => {
    let fail: unknown = null;
    const fetcher = async () => {
      if (fail) throw fail;
      return answer(3);
    };
    const { result } = renderHook(() => useDashboardOverview(7, fetcher), wrapper());
    await waitFor(() => expect(result.current.overview).toBeDefined());
    fail = new Error('Server down');
    await act(() => result.current.reload());
    expect(result.current.error).toBe('Server down');
    expect(result.current.overview?.summary.scans.value).toBe(3);
    fail = 'not an error';
    await act(() => result.current.reload());
    expect(result.current.error).toBe('Could not load the dashboard.');
  });

  it('asks nothing without an organization', async () => {
    let count = 0;
    const { result } = renderHook(() => useDashboardOverview(null, async () => (count++, answer(0))), wrapper());
    await new Promise((r) => setTimeout(r, 20));
    expect(count).toBe(0);
    expect(result.current.loading).toBe(true);
  });
});
