import '../testing/asLinux';
import { describe, expect, it, vi } from 'vitest';

import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { fakeCloudPerFile, renderRecords, setWidth } from '../testing/recordsHarness';
import { ReportsPage } from './ReportsPage';
import type { Report } from './reportRecords';

const cloud = fakeCloudPerFile();

const reports: Report[] = Array.from({ length: 25 }, (_, i) => ({
  id: i + 1,
  created_at: '2026-05-01T10:00:00.000Z',
  vyq_score: i === 0 ? null : 40 + i,
  mode: i % 2 ? 'core' : 'now',
  user_id: 1,
  patient: { first_name: 'Adam', last_name: 'Smith', dob: '1990-05-01T00:00:00.000Z' },
}));

function serve() {
  cloud.respond((request) => {
    if (request.path === '/v2/reports/filters') return { body: { patients: [{ id: 2, first_name: 'Adam', last_name: 'Smith' }, { id: 3, first_name: 'adele', last_name: 'Brown' }], clinicians: [{ id: 1, full_name: 'Ann Lee' }] } };
    return { body: { items: reports, total: 150, moreRemaining: true } };
  });
}

const pageQueries = () => cloud.to('/v2/reports').map((r) => r.query);

// Whole pages render slowly on a busy machine.
describe('/reports on the desktop', { timeout: 20_000 }, () => {
  it('shows the first 25 of 150 with clinician names and the empty score as "—"', async () => {
    setWidth(1280);
    serve();
    renderRecords(<ReportsPage />, { route: '/reports' });
    expect(await screen.findByText('1–25 of 150')).toBeInTheDocument();
    expect(screen.getByText('View and manage patient reports · 150 reports')).toBeInTheDocument();
    expect(pageQueries()).toEqual([{ organizationId: '1', limit: '25' }]);
    const first = screen.getAllByRole('row')[1];
    expect(within(first).getByText('—')).toBeInTheDocument();
    expect(screen.getAllByText('Ann Lee').length).toBeGreaterThan(0);
    expect(screen.getByLabelText('Score 41%, Support Needed')).toBeInTheDocument();
  });

  it('clinician names that come after the page fill the rows already shown', async () => {
    setWidth(1280);
    let release = () => undefined as void;
    const held = new Promise<void>((resolve) => (release = resolve));
    cloud.respond(async (request) => {
      if (request.path !== '/v2/reports/filters') return { body: { items: reports, total: 150, moreRemaining: true } };
      await held;
      return { body: { patients: [], clinicians: [{ id: 1, full_name: 'Ann Lee' }] } };
    });
    renderRecords(<ReportsPage />, { route: '/reports' });
    expect(await screen.findByText('1–25 of 150')).toBeInTheDocument();
    expect(screen.queryByText('Ann Lee')).toBeNull();
    release();
    await waitFor(() => expect(screen.getAllByText('Ann Lee')).toHaveLength(25));
  });

  it('a third click on Score clears the sort', async () => {
    setWidth(1280);
    serve();
    renderRecords(<ReportsPage />, { route: '/reports' });
    await screen.findByText('1–25 of 150');
    const score = () => screen.getByRole('columnheader', { name: /Score/ });
    fireEvent.click(score());
    await waitFor(() => expect(pageQueries().at(-1)).toMatchObject({ sort: 'score_low' }));
    fireEvent.click(score());
    await waitFor(() => expect(pageQueries().at(-1)).toMatchObject({ sort: 'score_high' }));
    fireEvent.click(score());
    await waitFor(() => expect(pageQueries()).toHaveLength(4));
    expect(pageQueries().at(-1)).toEqual({ organizationId: '1', limit: '25' });
  });

  it('a search typed quickly sends one request, 300 ms after the last key, trimmed', async () => {
    setWidth(1280);
    serve();
    renderRecords(<ReportsPage />, { route: '/reports' });
    await screen.findByText('1–25 of 150');
    const input = screen.getByPlaceholderText('Search by patient name...');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      for (const text of [' ', '  a', '  ad', '  ada', '  ada ']) {
        fireEvent.change(input, { target: { value: text } });
        act(() => vi.advanceTimersByTime(100));
      }
      act(() => vi.advanceTimersByTime(199));
      await act(async () => undefined);
      expect(pageQueries()).toHaveLength(1);
      act(() => vi.advanceTimersByTime(1));
    } finally {
      vi.useRealTimers();
    }
    await waitFor(() => expect(pageQueries()).toHaveLength(2));
    expect(pageQueries()[1]).toEqual({ organizationId: '1', limit: '25', search: 'ada' });
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(pageQueries()).toHaveLength(2);
  });

  it('a row writes "reportId" into the URL; a "reportId" that is no number does nothing', async () => {
    setWidth(1280);
    serve();
    renderRecords(<ReportsPage />, { route: '/reports', path: '/reports?reportId=abc' });
    await screen.findByText('1–25 of 150');
    expect(screen.getByTestId('location').textContent).toBe('/reports?reportId=abc');
    fireEvent.click(screen.getByText('R-3', { exact: false }));
    await waitFor(() => expect(screen.getByTestId('location').textContent).toBe('/reports?reportId=3'));
  });

  it('the row whose menu is open is highlighted until the menu closes; its command acts on that row', async () => {
    setWidth(1280);
    serve();
    renderRecords(<ReportsPage />, { route: '/reports' });
    await screen.findByText('1–25 of 150');
    const row = () => screen.getByRole('button', { name: 'Options for report R-4' }).closest('tr')!;
    fireEvent.click(screen.getByRole('button', { name: 'Options for report R-4' }));
    const slow = { timeout: 10_000 };
    await waitFor(() => expect(row()).toHaveClass('reports-row-selected'), slow);
    fireEvent.click(await screen.findByText('Send to Patient', {}, slow));
    await waitFor(() => expect(cloud.to('/api/auth/send-pdf-report/4')).toHaveLength(1), slow);
    await waitFor(() => expect(row()).not.toHaveClass('reports-row-selected'), slow);
  });

  it('filter Reset is disabled until a sidebar filter is set; the mine row toggles', async () => {
    setWidth(1280);
    serve();
    renderRecords(<ReportsPage />, { route: '/reports' });
    await screen.findByText('1–25 of 150');
    fireEvent.click(screen.getByRole('button', { name: 'Filters' }));
    expect(await screen.findByRole('button', { name: 'Reset' })).toBeDisabled();
    fireEvent.click(screen.getByText('Show only my sessions'));
    await waitFor(() => expect(pageQueries().at(-1)).toMatchObject({ mine: 'true' }));
    expect(screen.getByRole('button', { name: 'Reset' })).toBeEnabled();
  });
});
