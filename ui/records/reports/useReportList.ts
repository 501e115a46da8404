// The report lists' loading: the query, table paging, dropped stale answers and next pages for cards.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useToast } from '../../frame/kit';
import { usePageScope, type OwnedScope } from '../../frame/scope';
import { useRecordServices } from '../common/RecordServices';
import type { Report, ReportPageQuery } from './reportRecords';

export interface ReportListOptions {
  organizationId: number | null;
  /** Without paging: the cards' query (limit 32). */
  base: ReportPageQuery;
  /** The table fetches pages of `rows` at `first`; the cards fetch `base` and then next pages. */
  paged: boolean;
  initialRows: number;
}

const messageOf = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

/** Appends only reports whose id is not yet held. */
export function appendNew(held: Report[], page: Report[]): Report[] {
  const ids = new Set(held.map((r) => r.id));
  return [...held, ...page.filter((r) => !ids.has(r.id) && ids.add(r.id))];
}

export function useReportList({ organizationId, base, paged, initialRows }: ReportListOptions) {
  const { reports: service } = useRecordServices();
  const toast = useToast();
  const baseKey = JSON.stringify(base);
  // The page position belongs to one base query: a new query starts at 0 with the same page size.
  const [paging, setPaging] = useState({ key: baseKey, first: 0, rows: initialRows });
  // Forget the old position at once: returning to an earlier query must not bring its page back.
  if (paging.key !== baseKey) setPaging({ key: baseKey, first: 0, rows: paging.rows });
  const first = paging.key === baseKey ? paging.first : 0;
  const rows = paging.rows;
  const [reports, setReports] = useState<Report[]>([]);
  const [total, setTotal] = useState(0);
  const [moreRemaining, setMoreRemaining] = useState(false);
  const [loading, setLoading] = useState(true);
  const [loadingMore, setLoadingMore] = useState(false);
  const [tick, setTick] = useState(0);
  // The scope of the current load: a new query (or the page left) ends it, and so every answer of it.
  const current = useRef<OwnedScope | null>(null);
  const answerScope = usePageScope();
  const state = useRef({ reports, loading, loadingMore, moreRemaining });
  state.current = { reports, loading, loadingMore, moreRemaining };

  // A new object only when the query itself changes (`baseKey` stands for `base`).
  const request = useMemo<ReportPageQuery>(
    () => (paged ? { ...base, limit: rows, offset: first } : { ...base }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `baseKey` stands for `base`
    [baseKey, paged, rows, first],
  );
  const refreshed = useRef<(() => void)[]>([]);

  useEffect(() => {
    if (organizationId === null) return;
    const scope = (current.current = answerScope());
    setLoading(true);
    service
      .getReportsPage(request, organizationId)
      .then((page) => {
        if (!scope.holds()) return;
        setReports(page.items ?? []);
        setTotal(page.total ?? 0);
        setMoreRemaining(!!page.moreRemaining);
      })
      .catch((error: unknown) => {
        if (scope.holds()) toast.error(messageOf(error, 'Error fetching reports'));
      })
      .finally(() => {
        if (!scope.holds()) return;
        setLoading(false);
        for (const done of refreshed.current.splice(0)) done();
      });
    return () => {
      // Leaving the page or a new query: this answer (and its next pages) no longer count.
      scope.end();
      setLoadingMore(false);
    };
  }, [organizationId, request, service, toast, tick, answerScope]);

  const loadMore = useCallback(async () => {
    const now = state.current;
    const scope = current.current;
    if (organizationId === null || !scope || now.loadingMore || now.loading || !now.moreRemaining) return;
    state.current = { ...now, loadingMore: true };
    setLoadingMore(true);
    try {
      const page = await service.getReportsPage({ ...request, offset: now.reports.length }, organizationId);
      if (!scope.holds()) return;
      setReports((held) => appendNew(held, page.items ?? []));
      setTotal(page.total ?? 0);
      setMoreRemaining(!!page.moreRemaining);
    } catch (error) {
      if (scope.holds()) toast.error(messageOf(error, 'Error fetching reports'));
    } finally {
      if (scope.holds()) setLoadingMore(false);
    }
  }, [organizationId, request, service, toast]);

  const setPage = useCallback((nextFirst: number, nextRows: number) => setPaging({ key: baseKey, first: nextFirst, rows: nextRows }), [baseKey]);
  /** Reloads the current query; resolves when that load has ended. */
  const refresh = useCallback(
    () =>
      new Promise<void>((resolve) => {
        refreshed.current.push(resolve);
        setTick((t) => t + 1);
      }),
    [],
  );

  /** What a paged table of this list is given. */
  const table = { reports, total, first, rows, loading, onPage: setPage };
  return { reports, total, moreRemaining, loading, loadingMore, first, rows, setPage, loadMore, refresh, table };
}
