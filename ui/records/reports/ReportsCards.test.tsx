import '../testing/asAndroid';
import { describe, expect, it } from 'vitest';

import { fireEvent, screen, waitFor } from '@testing-library/react';
import { fakeCloudPerFile, renderRecords, setWidth } from '../testing/recordsHarness';
import { ReportsPage } from './ReportsPage';
import { columnsFor } from './VirtualReportGrid';
import type { Report } from './reportRecords';

const cloud = fakeCloudPerFile();

const report = (id: number): Report => ({ id, created_at: '2026-05-01T10:00:00.000Z', vyq_score: 70, patient: { first_name: 'Adam', last_name: `Smith ${id}` } });

describe('/reports as cards', { timeout: 20_000 }, () => {
  it('a short first page pulls the next at once; an overlapping page shows no card twice', async () => {
    setWidth(390);
    cloud.respond((request) => {
      if (request.path === '/v2/reports/filters') return { body: { patients: [], clinicians: [] } };
      if (!request.query.offset) return { body: { items: [report(1), report(2)], total: 4, moreRemaining: true } };
      return { body: { items: [report(2), report(3), report(4)], total: 4, moreRemaining: false } };
    });
    renderRecords(<ReportsPage />, { route: '/reports' });
    // Two page loads and a re-render of the grid: slow on a loaded machine.
    await waitFor(() => expect(screen.getByText('Showing 4 of 4 reports')).toBeInTheDocument(), { timeout: 10_000 });
    expect(cloud.to('/v2/reports').map((r) => r.query)).toEqual([
      { organizationId: '1', limit: '32' },
      { organizationId: '1', limit: '32', offset: '2' },
    ]);
    expect(screen.getAllByText('Adam Smith 2')).toHaveLength(1);
    expect(document.querySelectorAll('[data-report-id]')).toHaveLength(4);
  });

  it('the options button opens the sheet with both send actions; Send needs a dot after the @', async () => {
    setWidth(390);
    cloud.respond((request) => {
      if (request.path === '/v2/reports/filters') return { body: { patients: [], clinicians: [] } };
      return { body: { items: [report(7)], total: 1, moreRemaining: false } };
    });
    renderRecords(<ReportsPage />, { route: '/reports' });
    fireEvent.click(await screen.findByRole('button', { name: 'Report options' }));
    expect(await screen.findByText('Send to Patient')).toBeInTheDocument();
    fireEvent.click(screen.getByText('Send to Clinician'));
    expect(await screen.findByText("Report R-7 will be emailed as a PDF to the clinician's address below.")).toBeInTheDocument();
    const send = screen.getByRole('button', { name: 'Send' });
    fireEvent.change(screen.getByLabelText('Clinician email'), { target: { value: 'doc@clinic' } });
    expect(send).toBeDisabled();
    fireEvent.change(screen.getByLabelText('Clinician email'), { target: { value: 'doc@clinic.org' } });
    expect(send).toBeEnabled();
  });

  it('columns by width', () => {
    expect([390, 768, 1024, 1536].map(columnsFor)).toEqual([1, 2, 3, 4]);
  });
});
