import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { cleanup, screen, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { Route } from 'react-router';
import { takeSignInNotice } from '../api/signInNotice';
import { authOrigin } from '../config/settings';
import { setKioskMode, setUser } from '../store/sessionSlice';
import { createAuthHarness, identityError, renderAuth, type AuthHarness } from '../testing/authHarness';
import { installFakeBridge } from '../testing/fakeBridge';
import { saveAppleAttempt, saveGoogleAttempt } from './oauthAttempts';
import { exchangeGoogleCode } from './oauthRequests';
import { LINK_EXPIRED_TEXT } from './oauthCallbacks';
import { CallbackPage } from './pages/CallbackPage';

const exchanges: unknown[] = [];
const server = setupServer(
  http.post(`${authOrigin}/api/auth/google/token`, async ({ request }) => {
    exchanges.push(await request.json());
    return HttpResponse.json({ token: 'custom', idToken: 'google-id-token' });
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterEach(() => {
  cleanup();
  exchanges.length = 0;
  sessionStorage.clear();
  takeSignInNotice();
  window.history.replaceState(null, '', '/');
});
afterAll(() => server.close());

const where = () => screen.getByTestId('where').textContent;
const origin = window.location.origin;

function open(address: string, harness: AuthHarness = createAuthHarness()) {
  window.history.replaceState(null, '', address);
  harness.services.exchangeGoogleCode = exchangeGoogleCode;
  harness.session.store.dispatch(setUser({ id: 7, email: 'staff@clinic.test' }));
  harness.session.store.dispatch(setKioskMode(true));
  renderAuth(harness, address, <Route path="/auth/callback" element={<CallbackPage />} />);
  return harness;
}

describe('/auth/callback', () => {
  it('elsewhere than the web goes to the sign-in page at once', async () => {
    const bridge = installFakeBridge({ platform: 'linux' });
    try {
      saveGoogleAttempt('sign-in', { state: 'S1', verifier: 'V1' });
      const harness = open('/auth/callback?code=C&state=S1');
      await waitFor(() => expect(where()).toBe('/auth/login'));
      expect(harness.session.calls).toEqual([]);
    } finally {
      bridge.uninstall();
    }
  });

  it('a Google sign-in leaves the bare path, finishes through the session; the same address again has expired', async () => {
    saveGoogleAttempt('sign-in', { state: 'S1', verifier: 'V1' });
    const harness = open('/auth/callback?code=C&state=S1');
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(harness.session.calls).toEqual([`code:C:V1:${origin}/auth/callback`, 'custom:custom-from-code', 'sync:ann@clinic.test']);
    cleanup();
    open('/auth/callback?code=C&state=S1');
    await waitFor(() => expect(where()).toBe('/auth/login'));
    expect(takeSignInNotice()).toBe(LINK_EXPIRED_TEXT);
  });

  it('an Apple return (provider in the fragment) signs in with the raw nonce', async () => {
    saveAppleAttempt({ state: 'A1', rawNonce: 'raw-nonce' });
    const harness = open('/auth/callback#provider=apple&state=A1&id_token=apple-id');
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(harness.identity.calls).toEqual(['signInWithApple:apple-id:raw-nonce']);
    expect(harness.session.calls).toEqual(['sync:ann@clinic.test']);
  });

  it('a refused sign-in returns to the sign-in page silently', async () => {
    saveGoogleAttempt('sign-in', { state: 'S1', verifier: 'V1' });
    open('/auth/callback?error=access_denied&state=S1');
    await waitFor(() => expect(where()).toBe('/auth/login'));
    expect(takeSignInNotice()).toBeUndefined();
  });

  describe('the kiosk re-authentication', () => {
    it('exchanges the code, re-authenticates, leaves kiosk mode and opens the dashboard', async () => {
      saveGoogleAttempt('reauth', { state: 'R1', verifier: 'RV' });
      const harness = open('/auth/callback?code=RC&state=R1');
      await waitFor(() => expect(where()).toBe('/dashboard'));
      expect(exchanges).toEqual([{ code: 'RC', code_verifier: 'RV', redirect_uri: `${origin}/auth/callback` }]);
      expect(harness.identity.calls).toEqual(['reauthenticateWithGoogle:google-id-token']);
      expect(harness.session.store.getState().auth.kioskMode).toBe(false);
    });

    it.each([
      ['auth/user-mismatch', 'Wrong account. Please sign in as staff@clinic.test.'],
      ['auth/credential-already-in-use', 'Wrong account. Please sign in as staff@clinic.test.'],
    ])('%s toasts the wrong-account text and opens the kiosk', async (code, text) => {
      saveGoogleAttempt('reauth', { state: 'R1', verifier: 'RV' });
      const harness = createAuthHarness();
      harness.identity.failures.reauthenticateWithGoogle = [identityError(code)];
      open('/auth/callback?code=RC&state=R1', harness);
      expect(await screen.findByText(text)).toBeInTheDocument();
      // The toast shows as the move to the kiosk is asked for; the router gets there after it.
      await waitFor(() => expect(where()).toBe('/kiosk'));
      expect(harness.session.store.getState().auth.kioskMode).toBe(true);
    });

    it('a cancellation opens the kiosk silently', async () => {
      saveGoogleAttempt('reauth', { state: 'R1', verifier: 'RV' });
      open('/auth/callback?error=access_denied&state=R1');
      await waitFor(() => expect(where()).toBe('/kiosk'));
      expect(exchanges).toEqual([]);
      expect(document.querySelector('.p-toast-message')).toBeNull();
    });

    it('without a signed-in user the session has ended', async () => {
      saveAppleAttempt({ state: 'R2', rawNonce: 'n' }, 'reauth');
      open('/auth/callback#provider=apple&state=R2&id_token=t', createAuthHarness({ user: null }));
      expect(await screen.findByText('Your session has ended. Please sign in again.')).toBeInTheDocument();
      await waitFor(() => expect(where()).toBe('/kiosk'));
    });
  });
});
