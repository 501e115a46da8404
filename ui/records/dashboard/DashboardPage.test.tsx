import '../testing/asLinux';
import { describe, expect, it } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderRecords, fakeCloudPerFile } from '../testing/recordsHarness';
import { DashboardPage } from './DashboardPage';
import { overviewFixture } from './dashboardFixture';

const cloud = fakeCloudPerFile();
const OVERVIEW = '/v2/dashboard/overview';

const tile = (label: string) => within(screen.getByLabelText(label, { selector: '[data-testid="headline-tile"]' }));

describe('DashboardPage', () => {
  it('shows the figures, changes and cards of one answer', async () => {
    cloud.respond(() => ({ body: overviewFixture(Date.now()) as never }));
    renderRecords(<DashboardPage />, { route: '/dashboard', path: '/dashboard' });
    await screen.findByText('Scan activity');
    expect(cloud.to(OVERVIEW)).toHaveLength(1);
    expect(cloud.to(OVERVIEW)[0].query).toMatchObject({ organizationId: '1', tzOffsetMinutes: String(-new Date().getTimezoneOffset()) });
    expect(tile('Scans').getByText('▲ 20%')).toHaveAttribute('data-tone', 'good');
    expect(tile('Patients seen').getByText('no prior data')).toBeInTheDocument();
    expect(tile('Avg scan length').getByText('2:00')).toBeInTheDocument();
    // Shorter scans are the good direction.
    expect(tile('Avg scan length').getByText('▼ 8%')).toHaveAttribute('data-tone', 'good');
    expect(tile('Returning patients').getByText('— 0%')).toBeInTheDocument();
    expect(screen.getByText(/Showing .* · 12 scans/)).toBeInTheDocument();

    expect(screen.getAllByTestId('operator-row')).toHaveLength(3);
    fireEvent.click(screen.getByText('View all 4 ›'));
    expect(screen.getAllByTestId('operator-row')).toHaveLength(4);
    expect(screen.getByText('Every operator, this period.')).toBeInTheDocument();
    expect(screen.getByText('Plus 2 unattended kiosk scans, counted apart.')).toBeInTheDocument();

    expect(screen.getByText('Kiosk — unattended')).toBeInTheDocument();
    expect(screen.getByText('Dropped 12 points into Strained · last seen 3d ago')).toBeInTheDocument();
    expect(screen.getByText('avg gap +1.5 yrs')).toBeInTheDocument();
    expect(screen.getByText('No scored scans in this range.')).toBeInTheDocument();
    const fleet = screen.getAllByTestId('fleet-row');
    expect(within(fleet[0]).getByText('Quiet')).toBeInTheDocument();
    expect(within(fleet[1]).getByText('Never seen')).toBeInTheDocument();
    expect(within(fleet[1]).getByText('unregistered')).toBeInTheDocument();
    expect(screen.getAllByTestId('activity-bar')).toHaveLength(2);

    fireEvent.click(screen.getByText('Adam Smith', { selector: 'td' }));
    expect(screen.getByTestId('location')).toHaveTextContent('/patient/?id=2');
  });

  it('a later failure keeps the cards under the red box; no scans empties the charts', async () => {
    cloud.respond(() => ({ body: { ...overviewFixture(Date.now(), 0), truncated: true } as never }));
    renderRecords(<DashboardPage />, { route: '/dashboard', path: '/dashboard' });
    expect(await screen.findAllByText('No scans in this range.')).toHaveLength(2);
    expect(screen.getByText(/This range holds more scans than one read returns\./)).toBeInTheDocument();
    cloud.respond(() => ({ status: 500, body: { message: 'Overview failed' } }));
    fireEvent.click(screen.getByRole('button', { name: /Refresh/ }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Overview failed');
    expect(screen.getByText('Scan activity')).toBeInTheDocument();
  });

  it('the period buttons send one request each; only the latest answer shows', async () => {
    cloud.respond(({ query }) => {
      const week = Date.parse(query.to) - Date.parse(query.from) > 86_400_000;
      return { body: overviewFixture(Date.now(), week ? 33 : 5) as never, delayMs: week ? 10 : 80 };
    });
    renderRecords(<DashboardPage />, { route: '/dashboard', path: '/dashboard' });
    fireEvent.click(screen.getByRole('button', { name: 'This Month' }));
    await waitFor(() => expect(cloud.to(OVERVIEW)).toHaveLength(2));
    await screen.findByText(/· 33 scans/);
    await new Promise((r) => setTimeout(r, 120));
    expect(screen.getByText(/· 33 scans/)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'This Month' })).toHaveAttribute('aria-pressed', 'true');
  });
});
