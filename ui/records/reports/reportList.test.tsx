import { describe, expect, it } from 'vitest';
import { useState } from 'react';
import { act, waitFor } from '@testing-library/react';
import { fakeCloudPerFile, renderRecords, type SeenRequest } from '../testing/recordsHarness';
import { appendNew, useReportList } from './useReportList';
import { useReportSending } from './useReportSending';
import type { Report, ReportPageQuery } from './reportRecords';

const cloud = fakeCloudPerFile();

const report = (id: number): Report => ({ id, created_at: '2026-05-01T10:00:00.000Z', vyq_score: 50 });
const ids = (from: number, count: number) => Array.from({ length: count }, (_, i) => report(from + i));

type Hook = ReturnType<typeof useReportList>;

/** Mounts the hook; `setBase` changes its base query from outside. */
function mountList(initial: ReportPageQuery, paged: boolean) {
  const ref: { hook: Hook | null; setBase: (base: ReportPageQuery) => void } = { hook: null, setBase: () => undefined };
  function Probe() {
    const [base, setBase] = useState(initial);
    ref.setBase = (next) => act(() => setBase(next));
    ref.hook = useReportList({ organizationId: 1, base, paged, initialRows: 25 });
    return null;
  }
  const view = renderRecords(<Probe />);
  return { ref, view };
}

const reportsRequests = () => cloud.to('/v2/reports').map((r: SeenRequest) => r.query);

describe('useReportList', () => {
  it('the table asks for its page; a new base query returns to offset 0 with the same page size', async () => {
    cloud.respond(() => ({ body: { items: ids(1, 25), total: 150, moreRemaining: true } }));
    const { ref } = mountList({ limit: 32 }, true);
    await waitFor(() => expect(ref.hook?.loading).toBe(false));
    expect(reportsRequests()).toEqual([{ organizationId: '1', limit: '25' }]);
    act(() => ref.hook?.setPage(50, 25));
    await waitFor(() => expect(reportsRequests()).toHaveLength(2));
    expect(reportsRequests()[1]).toEqual({ organizationId: '1', limit: '25', offset: '50' });
    ref.setBase({ limit: 32, clinicianId: 2 });
    await waitFor(() => expect(reportsRequests()).toHaveLength(3));
    expect(reportsRequests()[2]).toEqual({ organizationId: '1', limit: '25', clinicianId: '2' });
    expect(ref.hook!.first).toBe(0);
    // Back to the first query: still offset 0, not the page it was left on.
    ref.setBase({ limit: 32 });
    await waitFor(() => expect(reportsRequests()).toHaveLength(4));
    expect(reportsRequests()[3]).toEqual({ organizationId: '1', limit: '25' });
    expect(ref.hook!.first).toBe(0);
  });

  it('drops an answer that arrives after the query changed', async () => {
    cloud.respond((request) =>
      request.query.search === 'old' ? { delayMs: 150, body: { items: [report(1)], total: 1, moreRemaining: false } } : { body: { items: [report(2)], total: 1, moreRemaining: false } },
    );
    const { ref } = mountList({ limit: 32, search: 'old' }, false);
    await waitFor(() => expect(reportsRequests()).toHaveLength(1));
    ref.setBase({ limit: 32, search: 'new' });
    await waitFor(() => expect(ref.hook?.loading).toBe(false));
    await new Promise((resolve) => setTimeout(resolve, 250));
    expect(ref.hook!.reports.map((r) => r.id)).toEqual([2]);
    expect(reportsRequests().map((q) => q.search)).toEqual(['old', 'new']);
  });

  it('cards: the next page only when none runs, the main load ended and more remain; duplicates dropped', async () => {
    cloud.respond((request) => {
      const offset = Number(request.query.offset ?? 0);
      // An overlapping next page: it repeats the last held report.
      if (offset === 0) return { body: { items: ids(1, 2), total: 4, moreRemaining: true } };
      return { delayMs: 50, body: { items: ids(offset, 3), total: 4, moreRemaining: false } };
    });
    const { ref } = mountList({ limit: 32 }, false);
    await waitFor(() => expect(ref.hook?.loading).toBe(false));
    await act(async () => {
      const first = ref.hook!.loadMore();
      const second = ref.hook!.loadMore();
      await Promise.all([first, second]);
    });
    expect(reportsRequests()).toEqual([
      { organizationId: '1', limit: '32' },
      { organizationId: '1', limit: '32', offset: '2' },
    ]);
    expect(ref.hook!.reports.map((r) => r.id)).toEqual([1, 2, 3, 4]);
    expect(ref.hook!.moreRemaining).toBe(false);
    await act(async () => ref.hook!.loadMore());
    expect(reportsRequests()).toHaveLength(2);
  });

  it('a failed next page keeps moreRemaining and says so', async () => {
    cloud.respond((request) =>
      request.query.offset ? { status: 500, body: {} } : { body: { items: ids(1, 2), total: 9, moreRemaining: true } },
    );
    const { ref, view } = mountList({ limit: 32 }, false);
    await waitFor(() => expect(ref.hook?.loading).toBe(false));
    await act(async () => ref.hook!.loadMore());
    expect(ref.hook!.moreRemaining).toBe(true);
    expect(await view.findByText('Something went wrong. Please try again.')).toBeInTheDocument();
  });

  it('appendNew keeps the held order and drops held ids', () => {
    expect(appendNew(ids(1, 3), [report(3), report(4), report(4), report(1), report(5)]).map((r) => r.id)).toEqual([1, 2, 3, 4, 5]);
  });
});

describe('useReportSending', () => {
  type Sending = ReturnType<typeof useReportSending>;
  function mountSending() {
    const ref: { current: Sending | null } = { current: null };
    function Probe() {
      ref.current = useReportSending(1);
      return null;
    }
    const view = renderRecords(<Probe />);
    return { ref, view };
  }

  it('sends to the patient once while a send runs, and names the address', async () => {
    cloud.respond(() => ({ delayMs: 50, body: { sentTo: 'adam@mail.test' } }));
    const { ref, view } = mountSending();
    await act(async () => {
      await Promise.all([ref.current!.sendToPatient(report(12)), ref.current!.sendToPatient(report(12))]);
    });
    expect(cloud.to('/api/auth/send-pdf-report/12')).toEqual([{ method: 'POST', path: '/api/auth/send-pdf-report/12', query: { orgId: '1' }, body: { recipientType: 'patient' } }]);
    expect(view.getByText('Sending report R-12 to the patient...')).toBeInTheDocument();
    expect(await view.findByText('Report sent to adam@mail.test')).toBeInTheDocument();
  });

  it.each<[number, unknown, string]>([
    [400, { message: 'The patient has no email address on file' }, 'This patient has no email on file. Open the report to send it to a custom address.'],
    [500, { message: 'Mail server down' }, 'Mail server down'],
    [200, {}, "Report sent to the patient's email"],
  ])('an answer %i to the patient shows %j', async (status, body, text) => {
    cloud.respond(() => ({ status, body: body as null }));
    const { ref, view } = mountSending();
    await act(async () => ref.current!.sendToPatient(report(5)));
    expect(await view.findByText(text)).toBeInTheDocument();
  });

  it('sends to a clinician at the trimmed address; the dialog closes and clears', async () => {
    cloud.respond(() => ({ body: {} }));
    const { ref, view } = mountSending();
    act(() => ref.current!.clinician.open(report(7)));
    act(() => ref.current!.clinician.setEmail('  doc@clinic.org '));
    await act(async () => ref.current!.clinician.send());
    expect(cloud.to('/api/auth/send-pdf-report/7')[0].body).toEqual({ recipientType: 'clinician', email: 'doc@clinic.org' });
    expect(await view.findByText('Report sent to doc@clinic.org')).toBeInTheDocument();
    expect(ref.current!.clinician.report).toBeNull();
    expect(ref.current!.clinician.email).toBe('');
  });
});
