import '../testing/asLinux';
import { describe, expect, it, vi } from 'vitest';

// The chart draws with SVG measurements jsdom lacks; its chunk is replaced here.
vi.mock('./ScoreTrendChart', () => ({
  default: ({ points, color }: { points: unknown[]; color: string }) => <div data-testid="trend" data-points={points.length} data-color={color} />,
}));

import { screen, waitFor, within } from '@testing-library/react';
import { fakeCloudPerFile, renderRecords, setWidth } from '../testing/recordsHarness';
import { PatientDetails } from './PatientDetails';
import { PatientOverview } from './PatientOverview';
import { patientStats, reportScore, scoreLevel, trendPoints, TREND_WINDOW_MS } from './scoreLevel';
import type { Report } from '../reports/reportRecords';

const cloud = fakeCloudPerFile();

const NOW = Date.parse('2026-06-15T12:00:00.000Z');
const DAY = 86_400_000;
const at = (daysAgo: number) => new Date(NOW - daysAgo * DAY).toISOString();
const scored = (id: number, daysAgo: number, score: unknown): Report => ({ id, created_at: at(daysAgo), ai_analysis: JSON.stringify({ vyqScore: score }) });

describe('levels', () => {
  it.each<[number | null, string | null, string]>([
    [80, 'HIGH', '#34C759'],
    [79, 'MODERATE', '#FF9500'],
    [50, 'MODERATE', '#FF9500'],
    [49, 'LOW', '#FF3B30'],
    [null, null, '#94a3b8'],
  ])('%s is %s', (score, level, color) => {
    expect(scoreLevel(score)).toMatchObject({ level, color });
  });

  it('a score only from a JSON number', () => {
    expect(reportScore({ ai_analysis: '{"vyqScore": 72}' })).toBe(72);
    expect(reportScore({ ai_analysis: '{"vyqScore": "72"}' })).toBeNull();
    expect(reportScore({ ai_analysis: 'not json' })).toBeNull();
    expect(reportScore({ ai_analysis: null })).toBeNull();
  });
});

describe('figures', () => {
  it('latest by time (unscored shows none), highest, lowest, an average of 79.5 → 80', () => {
    const reports = [scored(1, 5, 80), scored(2, 1, 'x'), scored(3, 9, 79), scored(4, 1, 60)];
    // Two at the same newest time: the first in the list is the latest.
    expect(patientStats(reports)).toMatchObject({ total: 4, latestScore: null, highest: 80, lowest: 60 });
    expect(patientStats([scored(1, 1, 80), scored(2, 2, 79)])).toMatchObject({ latestScore: 80, average: 80 });
    expect(scoreLevel(patientStats([scored(1, 1, 80), scored(2, 2, 79)]).average).level).toBe('HIGH');
    expect(patientStats([])).toMatchObject({ total: 0, latest: null, highest: null, average: null });
  });

  it('the trend window is 30 days, inclusive, in time order', () => {
    const edge: Report = { id: 9, created_at: new Date(NOW - TREND_WINDOW_MS).toISOString(), ai_analysis: '{"vyqScore": 55}' };
    const points = trendPoints([scored(1, 1, 80), scored(2, 31, 95), edge, scored(3, 4, '72'), scored(4, 9, 49)], NOW);
    expect(points.map((p) => p.y)).toEqual([55, 49, 80]);
  });
});

const patient = {
  id: 2,
  first_name: 'Adam',
  last_name: 'Smith',
  dob: '1990-05-01T00:00:00.000Z',
  gender: 'M',
  mrn: null,
  phone: '5551234567',
  email: '',
  created_at: at(100),
  reports: [scored(1, 1, 80), scored(2, 4, 50), scored(3, 9, 49), scored(4, 15, '72'), scored(5, 31, 95)],
};

describe('PatientOverview', { timeout: 20_000 }, () => {
  it('shows the seeded figures with levels and charts only the last 30 days', async () => {
    setWidth(1280);
    renderRecords(<PatientOverview patient={patient} now={NOW} />);
    const stat = (label: string) => within(screen.getByTestId(`stat-${label}`));
    expect(stat('Total Reports').getByText('5')).toBeInTheDocument();
    expect(stat('Latest Score').getByText('80%')).toBeInTheDocument();
    expect(stat('Latest Score').getByText('HIGH · HIGH CAPACITY')).toBeInTheDocument();
    expect(stat('Highest Score').getByText('95%')).toBeInTheDocument();
    expect(stat('Lowest Score').getByText('LOW · RECOVERY PRIORITY')).toBeInTheDocument();
    expect(stat('Average Score').getByText('69%')).toBeInTheDocument();
    expect(stat('Last Scan').getByText('Jun 14, 2026')).toBeInTheDocument();
    expect(screen.getByText('May 01, 1990 (36 yrs)')).toBeInTheDocument();
    expect(screen.getByText('(555) 123-4567')).toBeInTheDocument();
    const trend = await screen.findByTestId('trend');
    expect(trend.dataset.points).toBe('3');
    expect(trend.dataset.color).toBe('#34C759');
  });

  it('without scored reports in 30 days: the empty texts and no chart', () => {
    renderRecords(<PatientOverview patient={{ ...patient, reports: [scored(1, 40, 70)] }} now={NOW} />);
    expect(screen.getByText('No scored reports in the last 30 days')).toBeInTheDocument();
    expect(screen.getByText('Recent scores for this patient will appear here.')).toBeInTheDocument();
    expect(screen.queryByTestId('trend')).toBeNull();
  });
});

describe('PatientDetails', { timeout: 20_000 }, () => {
  it('a failing load says so and goes back', async () => {
    cloud.respond(() => ({ status: 500, body: { message: 'boom' } }));
    const onBack = vi.fn();
    renderRecords(<PatientDetails id={2} onBack={onBack} />);
    expect(await screen.findByText('Failed to load patient data.')).toBeInTheDocument();
    expect(onBack).toHaveBeenCalledTimes(1);
  });

  it('shows the header and the history without the Patient column', async () => {
    setWidth(1280);
    cloud.respond((request) => {
      if (request.path === '/api/heart-rate-sessions/patient/2') return { body: patient };
      if (request.path === '/v2/reports/filters') return { body: { patients: [], clinicians: [] } };
      return { body: { items: patient.reports, total: 5, moreRemaining: false } };
    });
    renderRecords(<PatientDetails id={2} onBack={vi.fn()} />);
    expect(await screen.findByText('Patient ID: P-2 · MRN: -')).toBeInTheDocument();
    screen.getByText('History').click();
    await waitFor(() => expect(cloud.to('/v2/reports')).toHaveLength(1));
    expect(cloud.to('/v2/reports')[0].query).toEqual({ organizationId: '1', limit: '10', patientId: '2' });
    expect(await screen.findByText('5 reports')).toBeInTheDocument();
    expect(screen.queryByRole('columnheader', { name: /Patient/ })).toBeNull();
    expect(screen.getByRole('columnheader', { name: /Score/ })).toBeInTheDocument();
  });
});
