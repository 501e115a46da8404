// The dashboard's periods: whole local days, weeks from Sunday, months from the 1st, and the
// overview request hook that lets only the latest request change the page.
import { useCallback, useEffect, useRef, useState } from 'react';
import { usePageScope, type OwnedScope } from '../../frame/scope';
import type { DashboardOverview } from './dashboardRecords';

export type PeriodKey = 'today' | 'week' | 'month' | 'custom';

export interface Period {
  key: PeriodKey | string;
  from: Date;
  to: Date;
}

export function startOfDay(date: Date): Date {
  const d = new Date(date);
  d.setHours(0, 0, 0, 0);
  return d;
}

export function endOfDay(date: Date): Date {
  const d = new Date(date);
  d.setHours(23, 59, 59, 999);
  return d;
}

/** Today, this week (from Sunday) or this month (any other key), each up to the end of today. */
export function periodRange(key: PeriodKey | string, now: Date = new Date()): Period {
  const to = endOfDay(now);
  const today = startOfDay(now);
  if (key === 'today') return { key, from: today, to };
  if (key === 'week') {
    // Moving by calendar days (not 24-hour steps) keeps midnight across a clock change.
    const from = new Date(today.getFullYear(), today.getMonth(), today.getDate() - today.getDay());
    return { key, from, to };
  }
  return { key: 'month', from: new Date(today.getFullYear(), today.getMonth(), 1), to };
}

/** The earlier day's start to the later day's end. */
export function customPeriod(a: Date, b: Date): Period {
  const [first, last] = a.getTime() <= b.getTime() ? [a, b] : [b, a];
  return { key: 'custom', from: startOfDay(first), to: endOfDay(last) };
}

/** Minutes east of UTC, as the service expects. */
export const browserOffsetMinutes = (at: Date = new Date()): number => -at.getTimezoneOffset();

export type OverviewFetcher = (query: { organizationId: number | string; from: string; to: string; tzOffsetMinutes: number }) => Promise<DashboardOverview>;

export interface DashboardOverviewState {
  range: Period;
  setRange: (range: Period) => void;
  overview: DashboardOverview | undefined;
  loading: boolean;
  error: string | undefined;
  lastUpdated: Date | undefined;
  reload: () => Promise<void>;
}

export function useDashboardOverview(organizationId: number | string | null | undefined, fetchOverview: OverviewFetcher): DashboardOverviewState {
  const [range, setRange] = useState<Period>(() => periodRange('today'));
  // Taken once when the page opens.
  const [tzOffsetMinutes] = useState(() => browserOffsetMinutes());
  const [overview, setOverview] = useState<DashboardOverview>();
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string>();
  const [lastUpdated, setLastUpdated] = useState<Date>();
  // The latest request's scope: a newer request ends the older one, so only the latest changes the page.
  const latest = useRef<OwnedScope | null>(null);
  const answerScope = usePageScope();
  const fetcher = useRef(fetchOverview);
  fetcher.current = fetchOverview;

  const load = useCallback(async () => {
    if (organizationId === null || organizationId === undefined || organizationId === '') return;
    latest.current?.end();
    const scope = (latest.current = answerScope());
    setLoading(true);
    setError(undefined);
    try {
      const answer = await fetcher.current({ organizationId, from: range.from.toISOString(), to: range.to.toISOString(), tzOffsetMinutes });
      if (!scope.holds()) return;
      setOverview(answer);
      setLastUpdated(new Date());
    } catch (failure) {
      if (!scope.holds()) return;
      const message = failure instanceof Error && failure.message ? failure.message : '';
      setError(message || 'Could not load the dashboard.');
    } finally {
      if (scope.holds()) setLoading(false);
    }
  }, [organizationId, range, tzOffsetMinutes, answerScope]);

  useEffect(() => {
    void load();
  }, [load]);

  return { range, setRange, overview, loading, error, lastUpdated, reload: load };
}

export const PeriodPresets = { startOfDay, endOfDay, periodRange, customPeriod, useDashboardOverview } as const;
