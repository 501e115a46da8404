import '../testing/asLinux';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderRecords, setWidth, fakeCloudPerFile } from '../testing/recordsHarness';
import { ReportDetails } from './ReportDetails';
import { ReportDetailsPage } from './ReportDetailsPage';

const cloud = fakeCloudPerFile();

const MARKUP = '<img src=x onerror="alert(1)"><b>bold</b>';

function session(id: number, extra: Record<string, unknown> = {}) {
  return {
    id,
    device_model: 'Now',
    duration: 119.6,
    sdnn: 48.2,
    rmssd: 35,
    pulse_avg: 71,
    start_time: '2026-05-01T10:00:00.000Z',
    reports: [
      {
        id,
        created_at: '2026-05-01T10:00:00.000Z',
        description: '',
        ai_analysis: JSON.stringify({ vyqScore: 72, readinessLevel: 'Steady', readinessColor: 'green', keyFindings: [MARKUP] }),
        patient: { first_name: 'Ada', last_name: 'Lovelace', mrn: 'M-7', gender: 'F', dob: '1990-05-01T00:00:00.000Z', email: 'ada@example.com', phone: '5551234567' },
      },
    ],
    aiInsights: { readinessLevel: '', pulse: '70' },
    ...extra,
  };
}

function Switcher() {
  const [id, setId] = useState(1);
  return (
    <>
      <button type="button" onClick={() => setId(2)}>
        next
      </button>
      <ReportDetails reportId={id} onClose={() => undefined} asScreen />
    </>
  );
}

const path = (id: number) => `/api/heart-rate-sessions/data-analysis/report/${id}`;

describe('ReportDetails', { timeout: 20_000 }, () => {
  it('shows the score, pill and patient panel; service text stays text', async () => {
    setWidth(1280);
    cloud.respond((r) => ({ body: r.path === path(5) ? session(5) : null }));
    const { container } = renderRecords(<ReportDetails reportId={5} onClose={() => undefined} asScreen />);
    expect(await screen.findByText('Report R-5 Details')).toBeInTheDocument();
    expect(await screen.findByText('Ada Lovelace')).toBeInTheDocument();
    expect(screen.getByTestId('details-score')).toHaveTextContent('72');
    expect(screen.getByTestId('readiness-pill')).toHaveTextContent('Steady');
    expect(screen.getByTestId('report-details').style.getPropertyValue('--report-accent')).toBe('#34C759');
    expect(screen.getByText('M-7')).toBeInTheDocument();
    expect(screen.getByText('(555) 123-4567')).toBeInTheDocument();
    expect(screen.getByText(MARKUP)).toBeInTheDocument();
    expect(container.querySelector('img[src="x"]')).toBeNull();
    expect(screen.getByRole('tab', { name: 'Core' })).toBeDisabled();
    expect(cloud.to(path(5))[0].query).toEqual({ orgId: '1' });
  });

  it('drops an answer that arrives after the id changed', async () => {
    setWidth(1280);
    cloud.respond((r) =>
      r.path === path(1)
        ? { body: session(1, { reports: [{ id: 1, patient: { first_name: 'Old', last_name: 'Answer' } }] }), delayMs: 150 }
        : { body: session(2) },
    );
    renderRecords(<Switcher />);
    fireEvent.click(screen.getByRole('button', { name: 'next' }));
    expect(await screen.findByText('Ada Lovelace')).toBeInTheDocument();
    await new Promise((resolve) => setTimeout(resolve, 250));
    expect(screen.queryByText('Old Answer')).toBeNull();
  });

  it('shows Raw Data with the mended duration', async () => {
    setWidth(1280);
    cloud.respond(() => ({ body: session(3) }));
    renderRecords(<ReportDetails reportId={3} onClose={() => undefined} asScreen />);
    await screen.findByText('Ada Lovelace');
    fireEvent.click(screen.getByRole('tab', { name: 'Raw Data' }));
    const recording = screen.getByRole('region', { name: 'Recording Information' });
    expect(within(recording).getByText('01:59.6 min')).toBeInTheDocument();
    expect(within(recording).getAllByText('N/A').length).toBeGreaterThan(0);
  });

  it('sends to an edited address, trimmed, and reports the address', async () => {
    setWidth(1280);
    cloud.respond((r) => (r.method === 'POST' ? { body: { sentTo: 'grace@example.org' } } : { body: session(4) }));
    renderRecords(<ReportDetails reportId={4} onClose={() => undefined} asScreen />);
    await screen.findByText('Ada Lovelace');
    expect(screen.getByText('Review and email the PDF report to ada@example.com')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Send to Patient' }));
    const field = screen.getByPlaceholderText('patient@example.com');
    expect(field).toHaveValue('ada@example.com');
    fireEvent.change(field, { target: { value: 'not-an-address' } });
    expect(screen.getByRole('button', { name: 'Send' })).toBeDisabled();
    fireEvent.change(field, { target: { value: '  grace@example.org ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(await screen.findByText('Report sent to grace@example.org')).toBeInTheDocument();
    const post = cloud.seen.find((r) => r.method === 'POST');
    expect(post?.path).toBe('/api/auth/send-pdf-report/4');
    expect(post?.body).toEqual({ recipientType: 'patient', email: 'grace@example.org' });
    await waitFor(() => expect(screen.queryByPlaceholderText('patient@example.com')).toBeNull());
  });

  it('keeps the address when sending fails', async () => {
    setWidth(1280);
    cloud.respond((r) => (r.method === 'POST' ? { status: 500, body: {} } : { body: session(6) }));
    renderRecords(<ReportDetails reportId={6} onClose={() => undefined} asScreen />);
    await screen.findByText('Ada Lovelace');
    fireEvent.click(screen.getByRole('button', { name: 'Send to Patient' }));
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    await waitFor(() => expect(cloud.seen.some((r) => r.method === 'POST')).toBe(true));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Send' })).toBeEnabled());
    expect(screen.getByPlaceholderText('patient@example.com')).toHaveValue('ada@example.com');
  });

  it('a failed load shows the empty panels', async () => {
    setWidth(1280);
    cloud.respond(() => ({ status: 404, body: { message: 'Report not found' } }));
    renderRecords(<ReportDetails reportId={9} onClose={() => undefined} asScreen />);
    await waitFor(() => expect(cloud.seen).toHaveLength(1));
    expect(screen.getByTestId('details-score')).toHaveTextContent('0');
    expect(screen.getAllByText('--').length).toBeGreaterThan(3);
  });

  it('the Core tab asks for the four charts without an organization key', async () => {
    setWidth(1280);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    cloud.respond((r) => (r.path === path(7) ? { body: session(7, { device_model: 'Core' }) } : r.path.endsWith('/meridian') ? { status: 500, body: {} } : { body: null }));
    renderRecords(<ReportDetails reportId={7} onClose={() => undefined} asScreen />);
    await screen.findByText('Ada Lovelace');
    const drawn = vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    fireEvent.click(screen.getByRole('tab', { name: 'Core' }));
    // Nothing is drawn before the requests are answered (a 600 s strip is costly to draw twice).
    expect(screen.getByTestId('core-loading')).toBeInTheDocument();
    expect(drawn).not.toHaveBeenCalled();
    expect(await screen.findByText('No advanced chart data is available for this report.')).toBeInTheDocument();
    const charts = cloud.seen.filter((r) => r.path !== path(7));
    expect(charts.map((r) => r.path).sort()).toEqual([
      '/api/heart-rate-sessions/7/meridian',
      '/api/heart-rate-sessions/7/nervous-system-spectrum',
      '/api/heart-rate-sessions/7/psycho-state-index',
      '/api/heart-rate-sessions/7/scatter',
    ]);
    expect(charts.every((r) => Object.keys(r.query).length === 0)).toBe(true);
    expect(screen.getByText('02:00 m:s')).toBeInTheDocument();
    expect(errors.mock.calls.some((call) => call[0] === '[useMeridianData] Error:')).toBe(true);
  });
});

describe('/report-details', { timeout: 20_000 }, () => {
  it('reads the id in base 10 and goes back on close', async () => {
    setWidth(1280);
    cloud.respond(() => ({ body: session(12) }));
    renderRecords(<ReportDetailsPage />, { route: '/report-details', path: '/report-details?reportId=012' });
    expect(await screen.findByText('Report R-12 Details')).toBeInTheDocument();
    await screen.findByText('Ada Lovelace');
    expect(cloud.seen[0].path).toBe(path(12));
  });
});
