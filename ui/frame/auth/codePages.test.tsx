import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse, type JsonBodyType } from 'msw';
import { setupServer } from 'msw/node';
import { Route } from 'react-router';
import { clearTempPassword, getTempPassword, setTempPassword } from '../session/tempPasswordHolder';
import { setUser } from '../store/sessionSlice';
import { createAuthHarness, renderAuth, TEST_API, type AuthHarness } from '../testing/authHarness';
import { forcePasswordProblem, NOT_CHANGED_TEXT } from './hooks/useForcePassword';
import { resetProblem } from './hooks/useForgotPassword';
import { ForcePasswordPage } from './pages/ForcePasswordPage';
import { ForgotPasswordPage } from './pages/ForgotPasswordPage';
import { VerifyEmailPage } from './pages/VerifyEmailPage';

type Answer = { status?: number; body?: JsonBodyType; drop?: boolean };
const answers = new Map<string, Answer[]>();
const seen: { path: string; body: string }[] = [];

/** Queues answers for one path under /v2 (the last one repeats). */
function answer(path: string, ...list: Answer[]) {
  answers.set(path, list);
}

const server = setupServer(
  http.post(`${TEST_API}/*`, async ({ request }) => {
    const path = new URL(request.url).pathname;
    seen.push({ path, body: await request.text() });
    const queue: Answer[] = answers.get(path) ?? [{ body: {} }];
    const next = queue.length > 1 ? queue.shift()! : queue[0];
    if (next.drop) return HttpResponse.error();
    return HttpResponse.json(next.body ?? {}, { status: next.status ?? 200 });
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterEach(() => {
  cleanup();
  answers.clear();
  seen.length = 0;
  clearTempPassword();
  vi.useRealTimers();
});
afterAll(() => server.close());

const where = () => screen.getByTestId('where').textContent;
const paths = () => seen.map((s) => s.path);

const SEND = '/v2/account/email-verification/send';
const VERIFY = '/v2/account/email-verification/verify';

function showVerify(harness: AuthHarness = createAuthHarness({ user: { emailVerified: false } })) {
  renderAuth(harness, '/auth/verify-email', <Route path="/auth/verify-email" element={<VerifyEmailPage />} />);
  return harness;
}

describe('/auth/verify-email', () => {
  it('sends the first code silently and verifies as soon as six digits are typed (letters and a seventh dropped)', async () => {
    answer(SEND, { body: { resendAfterSeconds: 30 } });
    const harness = showVerify();
    harness.identity.onReload = () => undefined;
    expect(await screen.findByRole('button', { name: 'Resend code in 30s' })).toBeDisabled();
    expect(screen.queryByText('We sent you a new code.')).toBeNull();
    expect(screen.getByText('We sent a 6-digit code to ann@clinic.test.')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
    await userEvent.type(screen.getByLabelText('Verification code'), '1a2b3c4d5e6f7');
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(seen).toEqual([
      { path: SEND, body: '' },
      { path: VERIFY, body: '{"code":"123456"}' },
    ]);
    expect(harness.session.calls).toEqual(['sync:ann@clinic.test']);
  });

  it('an address already verified signs in without a send', async () => {
    const harness = showVerify(createAuthHarness({ user: { emailVerified: true } }));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(seen).toEqual([]);
    expect(harness.identity.calls).toEqual(['reloadUser', 'reloadUser']);
  });

  it('an answer "alreadyVerified" finishes too', async () => {
    answer(SEND, { body: { alreadyVerified: false } });
    showVerify();
    await waitFor(() => expect(where()).toBe('/dashboard'));
  });

  it('a 429 on the automatic send sets the cool-down silently; on "Resend code" it shows the message too', async () => {
    answer(SEND, { status: 429, body: { message: 'Please wait before requesting another code.', retryAfterSeconds: 12.2 } });
    showVerify();
    expect(await screen.findByRole('button', { name: 'Resend code in 13s' })).toBeDisabled();
    expect(screen.queryByRole('alert')).toBeNull();
    cleanup();

    answer(SEND, { body: {} }, { status: 429, body: { message: 'Slow down, please.', retryAfterSeconds: 12.2 } });
    showVerify();
    await userEvent.click(await screen.findByRole('button', { name: 'Resend code' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Slow down, please.');
    expect(screen.getByRole('button', { name: 'Resend code in 13s' })).toBeDisabled();
  });

  it('"Resend code" announces the new code in the status line', async () => {
    answer(SEND, { body: {} });
    showVerify();
    await userEvent.click(await screen.findByRole('button', { name: 'Resend code' }));
    expect(await screen.findByText('We sent you a new code.')).toBeInTheDocument();
  });

  it.each<[string, JsonBodyType, string]>([
    ['1 try', { code: 'INVALID_CODE', message: 'Wrong code.', attemptsRemaining: 1 }, 'That code is not right. 1 try left.'],
    ['3 tries', { code: 'INVALID_CODE', message: 'Wrong code.', attemptsRemaining: 3 }, 'That code is not right. 3 tries left.'],
    ['0 tries', { code: 'INVALID_CODE', message: 'Too many wrong codes.', attemptsRemaining: 0 }, 'Too many wrong codes.'],
    ['no count', { code: 'INVALID_CODE', message: 'Wrong code.' }, 'Wrong code.'],
    ['another failure', { message: 'Server busy.' }, 'Server busy.'],
  ])('a refused code with %s', async (_name, body, text) => {
    answer(SEND, { body: {} });
    answer(VERIFY, { status: 400, body });
    showVerify();
    const field = await screen.findByLabelText('Verification code');
    await userEvent.type(field, '654321');
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(field).toHaveValue('');
    await waitFor(() => expect(field).toHaveFocus());
  });

  it('an expired code ends the cool-down', async () => {
    answer(SEND, { body: { resendAfterSeconds: 60 } });
    answer(VERIFY, { status: 400, body: { code: 'CODE_EXPIRED', message: 'This code has expired.' } });
    showVerify();
    expect(await screen.findByRole('button', { name: 'Resend code in 60s' })).toBeDisabled();
    await userEvent.type(screen.getByLabelText('Verification code'), '654321');
    expect(await screen.findByRole('alert')).toHaveTextContent('This code has expired. Request a new one below.');
    expect(screen.getByRole('button', { name: 'Resend code' })).toBeEnabled();
  });

  it('the cool-down counts down by one each second', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    answer(SEND, { body: { resendAfterSeconds: 2 } });
    showVerify();
    expect(await screen.findByRole('button', { name: 'Resend code in 2s' })).toBeInTheDocument();
    await vi.advanceTimersByTimeAsync(1000);
    expect(await screen.findByRole('button', { name: 'Resend code in 1s' })).toBeInTheDocument();
    await vi.advanceTimersByTimeAsync(1000);
    expect(await screen.findByRole('button', { name: 'Resend code' })).toBeEnabled();
  });

  it('without a signed-in user goes to the sign-in page', async () => {
    showVerify(createAuthHarness({ user: null }));
    await waitFor(() => expect(where()).toBe('/auth/login'));
    expect(seen).toEqual([]);
  });
});

const CHANGED = '/v2/account/password-changed';

describe('/auth/force-password', () => {
  it.each<[string, boolean, { temporary: string; password: string; confirm: string }, string | undefined, string | null]>([
    ['temporary asked and empty', true, { temporary: '', password: 'short', confirm: '' }, undefined, 'Please enter the temporary password that was emailed to you.'],
    ['nothing held', false, { temporary: '', password: 'short', confirm: '' }, undefined, 'Your session has expired. Please sign in again.'],
    ['short new password', false, { temporary: '', password: 'short', confirm: 'x' }, 'temp-pass-1', 'Your new password must be at least 8 characters.'],
    ['same as the held one', false, { temporary: '', password: 'temp-pass-1', confirm: 'x' }, 'temp-pass-1', 'Your new password must be different from the one you signed in with.'],
    ['same as the typed one', true, { temporary: 'temp-pass-2', password: 'temp-pass-2', confirm: 'x' }, 'temp-pass-1', 'Your new password must be different from the one you signed in with.'],
    ['confirmation differs', false, { temporary: '', password: 'new-pass-1', confirm: 'new-pass-2' }, 'temp-pass-1', 'The passwords do not match.'],
    ['all good', true, { temporary: 'temp-pass-2', password: 'new-pass-1', confirm: 'new-pass-1' }, undefined, null],
  ])('rule order: %s', (_name, asks, form, held, text) => {
    expect(forcePasswordProblem(asks, form, held)).toBe(text);
  });

  function showForce(harness: AuthHarness = createAuthHarness()) {
    harness.session.store.dispatch(setUser({ id: 41, email: 'ann@clinic.test', password_reset_required: true }));
    renderAuth(harness, '/auth/force-password', <Route path="/auth/force-password" element={<ForcePasswordPage />} />);
    return harness;
  }

  async function choose(password: string, confirm = password) {
    await userEvent.type(screen.getByLabelText('New password'), password);
    await userEvent.type(screen.getByLabelText('Confirm new password'), confirm);
    await userEvent.click(screen.getByRole('button', { name: 'Set new password' }));
  }

  it('asks for the temporary password only when none is held; the same one is refused before any request', async () => {
    const harness = showForce();
    expect(screen.getByLabelText('Temporary password')).toBeInTheDocument();
    cleanup();
    setTempPassword('temp-pass-1');
    showForce(harness);
    expect(screen.queryByLabelText('Temporary password')).toBeNull();
    expect(screen.getByText('Your account was set up with a temporary password. Choose your own to continue.')).toBeInTheDocument();
    await choose('temp-pass-1');
    expect(screen.getByRole('alert')).toHaveTextContent('Your new password must be different from the one you signed in with.');
    expect(harness.identity.calls).toEqual([]);
    expect(seen).toEqual([]);
  });

  it('changes it, tells the server, clears the flag and goes on', async () => {
    setTempPassword('temp-pass-1');
    const harness = showForce();
    await choose('new-pass-1');
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(harness.identity.calls).toEqual(['reauthenticateWithPassword:ann@clinic.test:temp-pass-1', 'changePassword:new-pass-1']);
    expect(paths()).toEqual([CHANGED]);
    expect(harness.session.store.getState().auth.user.password_reset_required).toBe(false);
    expect(getTempPassword()).toBeUndefined();
  });

  it('puts the old password back when the server cannot be told, and asks to try again', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    answer(CHANGED, { drop: true });
    setTempPassword('temp-pass-1');
    const harness = showForce();
    await choose('new-pass-1');
    expect(await screen.findByRole('alert')).toHaveTextContent(NOT_CHANGED_TEXT);
    expect(harness.identity.calls).toEqual([
      'reauthenticateWithPassword:ann@clinic.test:temp-pass-1',
      'changePassword:new-pass-1',
      'changePassword:temp-pass-1',
    ]);
    expect(logged.mock.calls[0][0]).toBe('Could not clear the forced password reset:');
    expect(where()).toBe('/auth/force-password');
    expect(screen.getByRole('button', { name: 'Set new password' })).toBeEnabled();
    expect(getTempPassword()).toBe('temp-pass-1');
  });

  it('goes on with the new password when putting the old one back fails too', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    answer(CHANGED, { status: 503, body: { message: 'Down' } });
    setTempPassword('temp-pass-1');
    const harness = showForce();
    harness.identity.failures.changePassword = [undefined, new Error('no')];
    await choose('new-pass-1');
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(logged.mock.calls.map((c) => c[0])).toEqual(['Could not clear the forced password reset:', 'Could not restore the old password:']);
    expect(harness.session.store.getState().auth.user.password_reset_required).toBe(false);
  });

  it('a refused re-authentication shows the table text', async () => {
    setTempPassword('temp-pass-1');
    const harness = showForce();
    harness.identity.failures.reauthenticateWithPassword = [Object.assign(new Error('x'), { code: 'auth/wrong-password' })];
    await choose('new-pass-1');
    expect(await screen.findByRole('alert')).toHaveTextContent('Invalid email or password. Please try again.');
    expect(seen).toEqual([]);
  });
});

const RESET_SEND = '/v2/account/password-reset/send';
const RESET_CONFIRM = '/v2/account/password-reset/confirm';

describe('/auth/forgot-password', () => {
  function showForgot(harness: AuthHarness = createAuthHarness({ user: null })) {
    renderAuth(harness, '/auth/forgot-password', <Route path="/auth/forgot-password" element={<ForgotPasswordPage />} />);
    return harness;
  }

  async function toResetStep(typed = '  ann@clinic.test ') {
    await userEvent.type(screen.getByLabelText('Email address'), typed);
    await userEvent.click(screen.getByRole('button', { name: 'Send Code' }));
    await screen.findByRole('heading', { name: 'Check your email' });
  }

  it('refuses a bad address; sends the trimmed one without announcing; back keeps it', async () => {
    answer(RESET_SEND, { body: { resendAfterSeconds: 60 } });
    showForgot();
    expect(screen.getByRole('button', { name: 'Send Code' })).toBeDisabled();
    await userEvent.type(screen.getByLabelText('Email address'), ' ann@clinic');
    await userEvent.click(screen.getByRole('button', { name: 'Send Code' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Please enter a valid email address.');
    expect(seen).toEqual([]);
    await userEvent.type(screen.getByLabelText('Email address'), '.test ');
    await userEvent.click(screen.getByRole('button', { name: 'Send Code' }));
    await screen.findByText('If an account exists for ann@clinic.test, we sent it a 6-digit code.');
    expect(seen).toEqual([{ path: RESET_SEND, body: '{"email":"ann@clinic.test"}' }]);
    expect(screen.queryByText('If an account exists, a new code is on its way.')).toBeNull();
    expect(screen.getByRole('button', { name: 'Resend code in 60s' })).toBeDisabled();
    await userEvent.click(screen.getByRole('button', { name: 'Go back' }));
    expect(screen.getByLabelText('Email address')).toHaveValue(' ann@clinic.test ');
  });

  it.each<[string, string, string, string, string]>([
    ['a short code', '12345', 'long-enough', 'long-enough', 'Enter the 6-digit code from the email.'],
    ['a short password', '123456', 'short', 'short', 'Password must be at least 8 characters.'],
    ['different passwords', '123456', 'long-enough', 'long-enouGh', 'The passwords do not match.'],
  ])('reset rule order: %s', (_name, code, password, confirm, text) => {
    expect(resetProblem(code, password, confirm)).toBe(text);
  });

  async function reset(code = '123456') {
    await userEvent.type(screen.getByLabelText('Reset code'), code);
    await userEvent.type(screen.getByLabelText('New password'), 'fresh-pass-1');
    await userEvent.type(screen.getByLabelText('Confirm new password'), 'fresh-pass-1');
    await userEvent.click(screen.getByRole('button', { name: 'Reset Password' }));
  }

  it('an expired code empties the field and ends the cool-down', async () => {
    answer(RESET_SEND, { body: { resendAfterSeconds: 60 } });
    answer(RESET_CONFIRM, { status: 400, body: { code: 'CODE_EXPIRED', message: 'This code has expired.' } });
    showForgot();
    await toResetStep();
    await reset();
    expect(await screen.findByRole('alert')).toHaveTextContent('This code has expired. Request a new one below.');
    expect(screen.getByLabelText('Reset code')).toHaveValue('');
    await userEvent.click(screen.getByRole('button', { name: 'Resend code' }));
    expect(await screen.findByText('If an account exists, a new code is on its way.')).toBeInTheDocument();
  });

  it('resets, signs in with the new password and runs the session sign-in', async () => {
    answer(RESET_SEND, { body: { resendAfterSeconds: 60 } });
    const harness = showForgot(createAuthHarness());
    await toResetStep();
    await reset();
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(seen[1]).toEqual({ path: RESET_CONFIRM, body: '{"email":"ann@clinic.test","code":"123456","password":"fresh-pass-1"}' });
    expect(harness.identity.calls).toEqual(['signInWithEmail:ann@clinic.test:fresh-pass-1']);
    expect(getTempPassword()).toBe('fresh-pass-1');
  });

  it('a failed sign-in after the reset says so', async () => {
    const harness = showForgot();
    harness.identity.failures.signInWithEmail = [new Error('')];
    await toResetStep();
    await reset();
    expect(await screen.findByRole('alert')).toHaveTextContent('Your password was reset. Please sign in with it.');
  });
});
