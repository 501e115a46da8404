import '../testing/asLinux';
import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { renderRecords, setWidth, fakeCloudPerFile } from '../testing/recordsHarness';
import { FunctionalProfilePage } from './FunctionalProfilePage';
import { FunctionalProfileWheel, meridianOuter } from './FunctionalProfileWheel';

const cloud = fakeCloudPerFile();

describe('functional profile', () => {
  it('the route shows an empty drawing area and asks for nothing', async () => {
    renderRecords(<FunctionalProfilePage />, { route: '/functional-profile' });
    const wheel = screen.getByTestId('functional-profile-wheel');
    expect(wheel.childElementCount).toBe(0);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(cloud.seen).toEqual([]);
  });

  it('all meridians at 0: twelve sectors without depth, labels ending in 0 %', () => {
    const zero = Object.fromEntries(['LU', 'LI', 'ST', 'SP', 'HT', 'SI', 'PC', 'TE', 'KD', 'BL', 'GB', 'LR'].map((k) => [k, 0]));
    render(<FunctionalProfileWheel profile={{ result: { meridians: zero, elements: { WOOD: 12.5, FIRE: 30 } } }} />);
    const labels = screen.getAllByText(/^(LU|LI|ST|SP|HT|SI|PC|TE|KD|BL|GB|LR) 0%$/);
    expect(labels).toHaveLength(12);
    expect(screen.getByText('WOOD 12.5%')).toBeInTheDocument();
    expect(screen.getByText('METAL 0%')).toBeInTheDocument();
    expect(meridianOuter(0)).toBe(70);
    expect(meridianOuter(100)).toBe(160);
  });
});

// The first import of the whole records room can take seconds on a loaded machine.
describe('the record pages open reports in the details view', { timeout: 20_000 }, () => {
  it('"/reports?reportId=N" shows that report', async () => {
    setWidth(1280);
    const { recordPages } = await import('../index');
    cloud.respond((r) =>
      r.path === '/api/heart-rate-sessions/data-analysis/report/5'
        ? { body: { id: 5, reports: [{ id: 5, patient: { first_name: 'Ada', last_name: 'Lovelace' } }] } }
        : r.path === '/v2/reports/filters'
          ? { body: { patients: [], clinicians: [] } }
          : { body: { items: [], total: 0, moreRemaining: false } },
    );
    renderRecords(recordPages['/reports'], { route: '/reports', path: '/reports?reportId=5' });
    expect(await screen.findByText('Report R-5 Details')).toBeInTheDocument();
    expect(await screen.findByText('Ada Lovelace')).toBeInTheDocument();
  });
});
