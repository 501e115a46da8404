// The dialog as the kiosk mounts it: texts, the means of a password and Google account on
// Linux and the e-mail exit's two ends.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { AuthServicesProvider, pageAuthServices, type AuthIdentity } from '../../frame/auth';
import { createTestStore, withPage } from '../../frame/testing/pageHarness';
import { setKioskMode } from '../../frame/store/sessionSlice';
import { StaffExitDialog } from './StaffExitDialog';

const linked = vi.hoisted(() => ({ providers: ['password', 'google.com'] }));
vi.mock('../../frame/identity/identityService', () => ({
  identity: () => ({
    currentUser: () => ({ email: 'ann@clinic.test', providerData: linked.providers.map((providerId) => ({ providerId })) }),
  }),
}));

beforeEach(() => {
  window.__velmoraOs = { platform: 'linux' } as typeof window.__velmoraOs;
});
afterEach(() => {
  cleanup();
  delete window.__velmoraOs;
});

function Where() {
  return <div data-testid="where">{useLocation().pathname}</div>;
}

function mount(signInWithEmail: AuthIdentity['signInWithEmail']) {
  const store = createTestStore({ user: { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee' } });
  store.dispatch(setKioskMode(true));
  const Page = withPage(store);
  const services = { ...pageAuthServices, identity: { ...pageAuthServices.identity, signInWithEmail } };
  const view = () => (
    <Page>
      <AuthServicesProvider services={services}>
        <MemoryRouter initialEntries={['/kiosk']}>
          <Routes>
            <Route path="*" element={<Where />} />
          </Routes>
          <StaffExitDialog visible onHide={() => undefined} />
        </MemoryRouter>
      </AuthServicesProvider>
    </Page>
  );
  render(view());
  return { store };
}

const password = () => screen.getByPlaceholderText('Enter your password');
const submit = () => fireEvent.click(screen.getByRole('button', { name: 'Exit Kiosk Mode' }));

it('a password and Google account: the locked e-mail form, "or" and Google; the right password leaves kiosk mode', async () => {
  const signIn = vi.fn(async () => ({}));
  const { store } = mount(signIn);
  expect(document.body.textContent).toContain('Verify your identity as ann@clinic.test to return to the clinician dashboard.');
  const email = screen.getByPlaceholderText('Enter your email') as HTMLInputElement;
  expect(email.value).toBe('ann@clinic.test');
  expect(email.readOnly).toBe(true);
  expect(screen.getByRole('separator').textContent).toBe('or');
  expect(screen.getByTestId('staff-exit-google').textContent).toBe('Continue with Google');
  expect(screen.queryByTestId('staff-exit-apple')).toBeNull();

  fireEvent.change(password(), { target: { value: 'Right-pass-1' } });
  submit();
  await waitFor(() => expect(screen.getByTestId('where').textContent).toBe('/dashboard'));
  expect(signIn).toHaveBeenCalledWith('ann@clinic.test', 'Right-pass-1');
  expect(store.getState().auth.kioskMode).toBe(false);
});

it('a wrong password keeps kiosk mode and says so', async () => {
  const wrong = Object.assign(new Error('Firebase: Error (auth/wrong-password).'), { code: 'auth/wrong-password' });
  const { store } = mount(vi.fn(async () => Promise.reject(wrong)));
  fireEvent.change(password(), { target: { value: 'Wrong-pass-1' } });
  submit();
  expect(await screen.findByText('Invalid email or password. Please try again.')).toBeTruthy();
  expect(store.getState().auth.kioskMode).toBe(true);
  expect(screen.getByTestId('where').textContent).toBe('/kiosk');
});

it('a Google-only account on Linux sees only the Google button', async () => {
  linked.providers = ['google.com'];
  try {
    mount(vi.fn());
    expect(screen.queryByPlaceholderText('Enter your password')).toBeNull();
    expect(screen.queryByRole('separator')).toBeNull();
    expect(screen.getByTestId('staff-exit-google')).toBeTruthy();
  } finally {
    linked.providers = ['password', 'google.com'];
  }
});
