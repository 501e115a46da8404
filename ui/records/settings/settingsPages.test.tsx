import '../testing/asLinux';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { setHrSessionDuration } from '../../frame/store/sessionSlice';
import { toastMessages } from '../../frame/testing/pageHarness';
import { renderAdmin, TEST_USER } from '../testing/adminHarness';
import { cannedAnswers, setWidth, fakeCloudPerFile } from '../testing/recordsHarness';
import { ChangePasswordPage } from './ChangePasswordPage';
import { EditProfilePage } from './EditProfilePage';
import { ReferralsPage } from './ReferralsPage';
import { SettingsPage } from './SettingsPage';

const cloud = fakeCloudPerFile();

function serve(overrides: Parameters<typeof cannedAnswers>[1] = {}) {
  cloud.respond(
    cannedAnswers((request) => {
      const key = `${request.method} ${request.path}`;
      if (key === 'GET /v2/organizations/4/referral') return { body: { url: 'https://velmora.example/signup?ref=CLINIC4' } };
      if (key === 'GET /v2/organizations/4/referrals') return { body: { count: 2, items: [{ name: 'North Clinic', referredAt: '2026-03-04T12:00:00' }, { name: 'South Clinic', referredAt: '2026-04-01T12:00:00' }] } };
      return { body: {} };
    }, overrides),
  );
}

afterEach(() => vi.useRealTimers());

describe('/settings in the desktop frame', { timeout: 20_000 }, () => {
  it('shows the user card, no organization switch, and the NOW length for a Core setting without the right', async () => {
    setWidth(1280);
    serve();
    const { store } = renderAdmin(<SettingsPage />, { route: '/settings' });
    act(() => {
      store.dispatch(setHrSessionDuration(240));
    });
    expect(screen.getByText('Manage your account and preferences')).toBeInTheDocument();
    expect(screen.getByText('Jan 05, 2026')).toBeInTheDocument();
    expect(screen.getByText('3:07 PM')).toBeInTheDocument();
    expect(screen.queryByText('Switch Organization')).toBeNull();
    expect(screen.getByText('NOW (01:30 min)')).toBeInTheDocument();
    fireEvent.click(screen.getByText('Scan Duration'));
    const core = (await screen.findByText('CORE Scan')).closest('button') as HTMLButtonElement;
    expect(core).toBeDisabled();
    expect(screen.getByText('300 Heart Beats · Available on request')).toBeInTheDocument();
    expect(screen.getByText('NOW Scan').closest('button')).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('link', { name: /Organization Settings/ })).toHaveAttribute('href', '/organization');
  });

  it('a system admin may choose the Core scan', async () => {
    setWidth(1280);
    serve();
    const { store } = renderAdmin(<SettingsPage />, { route: '/settings', user: { ...TEST_USER, system_role: 'admin' } });
    fireEvent.click(screen.getByText('Scan Duration'));
    fireEvent.click((await screen.findByText('CORE Scan')).closest('button') as HTMLButtonElement);
    expect(store.getState().auth.hrSessionDuration).toBe(240);
    await waitFor(() => expect(screen.getByText('CORE 300 Heart Beats')).toBeInTheDocument());
  });

  it.each([
    ['member', false],
    ['admin', true],
    [null, false],
  ])('the referral card for role %s: %s', async (role, shown) => {
    setWidth(1280);
    serve();
    renderAdmin(<SettingsPage />, { route: '/settings', role });
    expect(Boolean(screen.queryByText('Refer a clinic'))).toBe(shown);
    if (shown) await waitFor(() => expect(screen.getByText('2 clinics have joined with your link')).toBeInTheDocument());
  });

  it('"Copied" shows for 2 s from the first press; a second press does not lengthen it', async () => {
    setWidth(1280);
    serve();
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText } });
    renderAdmin(<SettingsPage />, { route: '/settings' });
    await waitFor(() => expect(screen.getByLabelText('Referral link')).toHaveValue('https://velmora.example/signup?ref=CLINIC4'));
    vi.useFakeTimers();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Copy link' }));
    });
    expect(writeText).toHaveBeenCalledWith('https://velmora.example/signup?ref=CLINIC4');
    expect(screen.getByRole('button', { name: 'Copied' })).toBeInTheDocument();
    await act(async () => {
      vi.advanceTimersByTime(1500);
      fireEvent.click(screen.getByRole('button', { name: 'Copied' }));
    });
    await act(async () => {
      vi.advanceTimersByTime(600);
    });
    expect(screen.getByRole('button', { name: 'Copy link' })).toBeInTheDocument();
  });

  it('a failed link read replaces the field by its text', async () => {
    setWidth(1280);
    serve({ 'GET /v2/organizations/4/referral': { status: 500, body: { message: 'no' } } });
    renderAdmin(<SettingsPage />, { route: '/settings' });
    await waitFor(() => expect(screen.getByText('The referral link could not be loaded. Try again later.')).toBeInTheDocument());
    expect(screen.queryByLabelText('Referral link')).toBeNull();
  });

  it('a deletion blocked by an open order lists the clinic and offers billing', async () => {
    setWidth(1280);
    serve({
      'DELETE /api/user': {
        status: 409,
        body: { message: 'Settle billing', code: 'ACCOUNT_DELETION_BLOCKED', blockers: [{ code: 'OPEN_DEVICE_ORDER', organizationId: 4, organizationName: 'Riverside Clinic' }, { code: 'OTHER', organizationName: 'X' }] },
      },
    });
    renderAdmin(<SettingsPage />, { route: '/settings' });
    fireEvent.click(screen.getByText('Delete Account', { selector: '.menu-row-label' }));
    const word = await screen.findByPlaceholderText('DELETE');
    const remove = screen.getByRole('button', { name: 'Delete' });
    expect(remove).toBeDisabled();
    fireEvent.change(word, { target: { value: ' delete ' } });
    expect(remove).toBeEnabled();
    fireEvent.click(remove);
    const blockers = await screen.findByTestId('deletion-blockers');
    expect(blockers.textContent).toContain('Settle billing before deleting your account');
    expect(blockers.querySelectorAll('li')).toHaveLength(1);
    expect(blockers.querySelector('li')?.textContent).toBe('Riverside Clinic — pay or cancel its device order');
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Open Billing' }));
    expect(screen.getByTestId('location').textContent).toBe('/billing');
  });

  it('a deletion that goes through signs out to the sign-in page', async () => {
    setWidth(1280);
    serve({ 'DELETE /api/user': { body: { message: 'Account deactivated' } } });
    const { calls } = renderAdmin(<SettingsPage />, { route: '/settings' });
    fireEvent.click(screen.getByText('Delete Account', { selector: '.menu-row-label' }));
    fireEvent.change(await screen.findByPlaceholderText('DELETE'), { target: { value: 'DELETE' } });
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.getByTestId('location').textContent).toBe('/auth/login'));
    expect(calls).toEqual(['signOut']);
    expect(cloud.to('/api/user').map((r) => r.method)).toEqual(['DELETE']);
  });
});

describe('profile, password and referral pages', { timeout: 20_000 }, () => {
  it('the profile name: blanks around the stored name cannot be saved; a new one is stored', async () => {
    setWidth(1280);
    serve({ 'PUT /api/user': (r) => ({ body: { ...TEST_USER, full_name: (r.body as { name: string }).name } }) });
    const { store } = renderAdmin(<EditProfilePage />, { route: '/edit-profile' });
    const field = screen.getByPlaceholderText('Enter your full name');
    const save = screen.getByRole('button', { name: 'Save Changes' });
    fireEvent.change(field, { target: { value: '  Ada Admin  ' } });
    expect(save).toBeDisabled();
    fireEvent.change(field, { target: { value: ' Ada King ' } });
    fireEvent.click(save);
    await waitFor(() => expect(toastMessages()).toContain('Your profile has been updated.'));
    expect(cloud.to('/api/user')[0].body).toEqual({ name: 'Ada King' });
    expect(store.getState().auth.user.full_name).toBe('Ada King');
    expect(screen.queryByText('Show all nearby devices')).toBeNull();
  });

  it('a system admin flips the nearby-devices switch', () => {
    serve();
    const { store } = renderAdmin(<EditProfilePage />, { route: '/edit-profile', user: { ...TEST_USER, system_role: 'admin' } });
    expect(store.getState().auth.showAllNearbyDevices).toBe(true);
    fireEvent.click(screen.getByRole('switch', { name: 'Show all nearby devices' }));
    expect(store.getState().auth.showAllNearbyDevices).toBe(false);
  });

  it('a wrong current password shows its text; the right one changes it', async () => {
    setWidth(1280);
    serve();
    const changed: string[] = [];
    let wrong = true;
    renderAdmin(<ChangePasswordPage />, {
      route: '/change-password',
      password: {
        reauthenticateWithPassword: async () => {
          if (wrong) throw new Error('Firebase: Error (auth/invalid-credential).');
        },
        changePassword: async (next) => {
          changed.push(next);
        },
      },
    });
    fireEvent.change(screen.getByPlaceholderText('Enter your current password'), { target: { value: 'old-password' } });
    fireEvent.change(screen.getByPlaceholderText('Enter your new password'), { target: { value: 'new-password' } });
    fireEvent.change(screen.getByPlaceholderText('Re-enter your new password'), { target: { value: 'new-password' } });
    fireEvent.click(screen.getByRole('button', { name: 'Update Password' }));
    expect(await screen.findByText('Your current password is incorrect. Please try again.')).toBeInTheDocument();
    wrong = false;
    fireEvent.click(screen.getByRole('button', { name: 'Update Password' }));
    await waitFor(() => expect(toastMessages()).toContain('Your password has been updated.'));
    expect(changed).toEqual(['new-password']);
    expect(cloud.seen).toHaveLength(0);
  });

  it('the referrals page lists the joined clinics', async () => {
    setWidth(1280);
    serve();
    renderAdmin(<ReferralsPage />, { route: '/referrals' });
    await waitFor(() => expect(screen.getByTestId('referral-count').textContent).toBe('2'));
    expect(screen.getByText('Joined Mar 04, 2026')).toBeInTheDocument();
    expect(screen.getByText('North Clinic')).toBeInTheDocument();
  });

  it.each([
    [{ status: 200, body: { count: 0, items: [] } }, 'No clinics have joined with your link yet. Share it from Settings to get started.'],
    [{ status: 500, body: { message: 'x' } }, 'Your referrals could not be loaded. Try again later.'],
  ])('the referrals page with %j', async (answer, text) => {
    setWidth(1280);
    serve({ 'GET /v2/organizations/4/referrals': answer });
    renderAdmin(<ReferralsPage />, { route: '/referrals' });
    expect(await screen.findByText(text)).toBeInTheDocument();
  });
});
