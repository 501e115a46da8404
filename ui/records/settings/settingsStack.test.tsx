// On a phone the settings rows push their pages on the screen stack, help pages included.
import '../testing/asAndroid';
import { describe, expect, it } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { ScreenStack } from '../../frame/kit';
import { FramePiecesProvider, type FramePieces } from '../../frame/signedIn/framePieces';
import { ClinicServicesProvider } from '../common/ClinicServices';
import { renderAdmin } from '../testing/adminHarness';
import { cannedAnswers, fakeCloudPerFile, setWidth, testClinicServices } from '../testing/recordsHarness';
import { SettingsPage } from './SettingsPage';

const cloud = fakeCloudPerFile();

describe('settings rows on a phone', { timeout: 20_000 }, () => {
  it.each([
    ['About Velmora', 'About Velmora', null],
    ['FAQ', 'FAQ', '/v2/faq'],
    ['Contact Support', 'Contact Support', null],
    ['My Tickets', 'My Tickets', '/v2/support-tickets'],
    ['Change Password', 'Change Password', null],
  ])('"%s" pushes its page over /settings and back returns', async (row, title, read) => {
    setWidth(390);
    cloud.respond(
      cannedAnswers((request) => {
        if (request.path === '/v2/faq') return { body: { categories: [], items: [] } };
        if (request.path === '/v2/support-tickets') return { body: { tickets: [] } };
        return { body: {} };
      }),
    );
    renderAdmin(
      <ClinicServicesProvider services={testClinicServices()}>
        <ScreenStack>
          <SettingsPage />
        </ScreenStack>
      </ClinicServicesProvider>,
      { route: '/settings' },
    );
    fireEvent.click(screen.getByText(row, { selector: '.menu-row-label' }));
    expect(await screen.findByRole('heading', { name: title, level: 1 })).toBeInTheDocument();
    // A pushed screen keeps the address of the page under it.
    expect(screen.getByTestId('location')).toHaveTextContent(/^\/settings$/);
    if (read) await waitFor(() => expect(cloud.to(read)).toHaveLength(1));

    const backs = screen.getAllByRole('button', { name: 'Go back' });
    fireEvent.click(backs[backs.length - 1]);
    await waitFor(() => expect(screen.queryByRole('heading', { name: title, level: 1 })).toBeNull(), { timeout: 3000 });
    expect(screen.getByRole('heading', { name: 'Settings', level: 1 })).toBeInTheDocument();
  });

  it('"Devices" opens the sensor picker that the composition hands in, and its close shuts it', () => {
    setWidth(390);
    cloud.respond(cannedAnswers(() => ({ body: {} })));
    const Picker: FramePieces['BluetoothDevicesDialog'] = ({ open, onClose }) =>
      open ? (
        <button type="button" onClick={onClose}>
          Picker open
        </button>
      ) : null;
    const nothing = () => null;
    renderAdmin(
      <FramePiecesProvider pieces={{ DeviceStatusChip: nothing, LeaseKeeper: nothing, KioskWindowLock: nothing, BluetoothDevicesDialog: Picker }}>
        <ClinicServicesProvider services={testClinicServices()}>
          <ScreenStack>
            <SettingsPage />
          </ScreenStack>
        </ClinicServicesProvider>
      </FramePiecesProvider>,
      { route: '/settings' },
    );
    expect(screen.queryByRole('button', { name: 'Picker open' })).toBeNull();
    fireEvent.click(screen.getByText('Devices', { selector: '.menu-row-label' }));
    fireEvent.click(screen.getByRole('button', { name: 'Picker open' }));
    expect(screen.queryByRole('button', { name: 'Picker open' })).toBeNull();
    expect(screen.getByTestId('location')).toHaveTextContent(/^\/settings$/);
  });
});
