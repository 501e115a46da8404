import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Route } from 'react-router';
import { setSignInNotice, takeSignInNotice } from '../api/signInNotice';
import { createAuthHarness, identityError, renderAuth, type AuthHarness } from '../testing/authHarness';
import { installFakeBridge } from '../testing/fakeBridge';
import { toastMessages } from '../testing/pageHarness';
import { clearTempPassword, getTempPassword } from '../session/tempPasswordHolder';
import { PENDING_JOIN_KEY, savePendingJoin } from '../session/pendingJoinStore';
import { EmailSignInForm, emailSignInProblem } from './EmailSignInForm';
import { AuthLayout } from './AuthLayout';
import { LoginPage } from './pages/LoginPage';
import { SignUpPage } from './pages/SignUpPage';
import { EmailSignUpPage } from './pages/EmailSignUpPage';
import { isValidEmail } from './emailRule';
import { PolicyLinks } from './policyLinks';

let uninstall: (() => void) | undefined;
beforeEach(() => {
  uninstall = installFakeBridge({ platform: 'linux' }).uninstall;
});
afterEach(() => {
  cleanup();
  uninstall?.();
  clearTempPassword();
  takeSignInNotice();
  localStorage.clear();
});

const where = () => screen.getByTestId('where').textContent;

describe('the e-mail rule', () => {
  it.each([
    ['ann@clinic.test', true],
    ['a.b@c.d.e', true],
    [' ann@clinic.test', false],
    ['ann@clinic.test ', false],
    ['ann @clinic.test', false],
    ['ann@clinic', false],
    ['ann@@clinic.test', false],
    ['@clinic.test', false],
    ['ann@.test', false],
    ['ann@clinic.', false],
  ])('%j → %s', (text, valid) => {
    expect(isValidEmail(text)).toBe(valid);
  });
});

describe('EmailSignInForm', () => {
  function show(props: { expectedEmail?: string } = {}) {
    const harness = createAuthHarness();
    const onSuccess = vi.fn();
    renderAuth(harness, '/', <Route path="/" element={<EmailSignInForm onSuccess={onSuccess} {...props} />} />);
    return { harness, onSuccess };
  }

  it.each<[string, string, string, string | undefined, string]>([
    ['a blank around the address (never trimmed)', ' ann@clinic.test ', 'long-enough', undefined, 'Please enter a valid email address.'],
    ['a short password', 'ann@clinic.test', 'seven77', undefined, 'Password must be at least 8 characters.'],
    ['the address before the password', 'ann', 'short', undefined, 'Please enter a valid email address.'],
  ])('refuses %s before any request', async (_name, email, password, _expected, text) => {
    const { harness, onSuccess } = show();
    await userEvent.type(screen.getByLabelText('Email'), email);
    await userEvent.type(screen.getByLabelText('Password'), password);
    await userEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(harness.identity.calls).toEqual([]);
    expect(onSuccess).not.toHaveBeenCalled();
  });

  it('with an expected address: filled and locked; another one is refused before any request', async () => {
    const { harness } = show({ expectedEmail: 'Staff@Clinic.test' });
    const email = screen.getByLabelText('Email');
    expect(email).toHaveValue('Staff@Clinic.test');
    expect(email).toBeDisabled();
    await userEvent.type(screen.getByLabelText('Password'), 'long-enough');
    await userEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    expect(harness.identity.calls).toEqual(['signInWithEmail:Staff@Clinic.test:long-enough']);
  });

  it('names the expected address when the typed one differs', () => {
    // The rule itself, since the locked field cannot be retyped.
    expect(emailSignInProblem('ann@clinic.test', 'long-enough', 'staff@clinic.test')).toBe('Please sign in as staff@clinic.test to continue.');
    expect(emailSignInProblem('STAFF@clinic.test', 'long-enough', 'staff@Clinic.test')).toBeNull();
  });

  it('holds the password before onSuccess gets the typed address; a failure shows the table text', async () => {
    const { harness, onSuccess } = show();
    onSuccess.mockImplementation(() => expect(getTempPassword()).toBe('long-enough'));
    harness.identity.failures.signInWithEmail = [identityError('auth/invalid-credential')];
    await userEvent.type(screen.getByLabelText('Email'), 'Ann@Clinic.test');
    await userEvent.type(screen.getByLabelText('Password'), 'long-enough');
    await userEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    await waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent('Invalid email or password. Please try again.'));
    expect(getTempPassword()).toBeUndefined();
    await userEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledWith('Ann@Clinic.test'));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('the eye shows and hides the password', async () => {
    show();
    await userEvent.click(screen.getByRole('button', { name: 'Show password' }));
    expect(screen.getByLabelText('Password')).toHaveAttribute('type', 'text');
    await userEvent.click(screen.getByRole('button', { name: 'Hide password' }));
    expect(screen.getByLabelText('Password')).toHaveAttribute('type', 'password');
  });
});

function showLogin(harness: AuthHarness = createAuthHarness({ user: null })) {
  renderAuth(
    harness,
    '/auth/login',
    <Route path="/auth" element={<AuthLayout />}>
      <Route path="login" element={<LoginPage />} />
    </Route>,
  );
  return harness;
}

describe('/auth/login', () => {
  it('takes the pending notice once', () => {
    setSignInNotice('Your account has been deactivated.');
    showLogin();
    expect(screen.getByRole('alert')).toHaveTextContent('Your account has been deactivated.');
    cleanup();
    showLogin();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['no invitation', null, 'Welcome back', 'Sign in to continue to Velmora'],
    ['a pending invitation', Date.now(), 'Sign in to join', 'Use the email address your invitation was sent to'],
    ['an expired one', Date.now() - 86_400_001, 'Welcome back', 'Sign in to continue to Velmora'],
  ])('with %s', (_name, savedAt, title, subtitle) => {
    if (savedAt !== null) savePendingJoin('tok', savedAt);
    showLogin();
    expect(screen.getByRole('heading')).toHaveTextContent(title);
    expect(screen.getByText(subtitle)).toBeInTheDocument();
    if (savedAt !== null) expect(localStorage.getItem(PENDING_JOIN_KEY)).not.toBeNull();
  });

  it.each([
    ['linux', true],
    ['macos', true],
    ['ios', true],
    ['web', true],
    ['windows', false],
    ['android', false],
  ])('on %s the Apple button is offered: %s', (platform, offered) => {
    uninstall?.();
    uninstall = installFakeBridge(platform === 'web' ? {} : { platform }).uninstall;
    showLogin();
    expect(screen.queryByTestId('apple-sign-in') !== null).toBe(offered);
    expect(screen.getByTestId('google-sign-in')).toBeInTheDocument();
  });

  it('"Continue with email" pushes the e-mail page over the sign-in page, keeping the address', async () => {
    showLogin();
    await userEvent.click(screen.getByRole('button', { name: 'Continue with email' }));
    expect(await screen.findByRole('heading', { name: 'Sign in with email' })).toBeInTheDocument();
    expect(where()).toBe('/auth/login');
    await userEvent.click(screen.getAllByRole('button', { name: 'Go back' }).at(-1)!);
  });

  it('"Create one" and "Forgot password?" push their pages by name, keeping the address', async () => {
    showLogin();
    await userEvent.click(screen.getByRole('button', { name: 'Create one' }));
    expect(await screen.findByRole('heading', { name: 'Create your account' })).toBeInTheDocument();
    await userEvent.click(screen.getAllByRole('button', { name: 'Sign in' }).at(-1)!);
    await waitFor(() => expect(screen.queryByRole('heading', { name: 'Create your account' })).toBeNull());
    await userEvent.click(screen.getByRole('button', { name: 'Continue with email' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Forgot password?' }));
    expect(await screen.findByRole('heading', { name: 'Reset your password' })).toBeInTheDocument();
    expect(where()).toBe('/auth/login');
  });

  it.each([
    ['opens it', null, []],
    ['says so when the system cannot open it', 'Failed to open url: Operation not supported', [`The address ${PolicyLinks.terms} could not be opened: Failed to open url: Operation not supported`]],
  ])('"Terms of Use" %s', async (_name, refusal, toasts) => {
    const bridge = installFakeBridge({ platform: 'linux' });
    bridge.on('plugin:opener|open_url', {
      args: { url: 'string' },
      handle: () => {
        if (refusal) throw refusal;
        return null;
      },
    });
    try {
      showLogin();
      await userEvent.click(screen.getByRole('button', { name: 'Terms of Use' }));
      await waitFor(() => expect(bridge.callsOf('plugin:opener|open_url')).toEqual([{ url: PolicyLinks.terms }]));
      await waitFor(() => expect(toastMessages()).toEqual(toasts));
    } finally {
      bridge.uninstall();
    }
  });

  it('e-mail sign-in runs the session sign-in, which moves on and empties the stack', async () => {
    const harness = showLogin(createAuthHarness());
    await userEvent.click(screen.getByRole('button', { name: 'Continue with email' }));
    await userEvent.type(await screen.findByLabelText('Email'), 'ann@clinic.test');
    await userEvent.type(screen.getByLabelText('Password'), 'long-enough');
    await userEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(harness.session.calls).toEqual(['sync:ann@clinic.test']);
  });
});

describe('/auth/sign-up', () => {
  it('the provider block takes no click until the terms box is ticked; ticking clears the banner', async () => {
    setSignInNotice('Please sign in again.');
    renderAuth(
      createAuthHarness({ user: null }),
      '/auth/sign-up',
      <Route path="/auth" element={<AuthLayout />}>
        <Route path="sign-up" element={<SignUpPage />} />
      </Route>,
    );
    expect(screen.getByRole('alert')).toHaveTextContent('Please sign in again.');
    const block = screen.getByTestId('sign-up-providers');
    expect(block).toHaveAttribute('inert');
    expect(block).toHaveAttribute('data-gated');
    await userEvent.click(screen.getByRole('checkbox'));
    expect(block).not.toHaveAttribute('inert');
    expect(screen.queryByRole('alert')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Continue with email' }));
    expect(await screen.findByRole('heading', { name: 'Sign up with email' })).toBeInTheDocument();
    expect(where()).toBe('/auth/sign-up');
  });
});

describe('/auth/sign-up/email', () => {
  async function submit(harness: AuthHarness, fields: { name: string; email: string; password: string; confirm: string }) {
    renderAuth(harness, '/auth/sign-up/email', <Route path="/auth/sign-up/email" element={<EmailSignUpPage />} />);
    for (const [label, value] of [
      ['Full name', fields.name],
      ['Email address', fields.email],
      ['Password', fields.password],
      ['Confirm password', fields.confirm],
    ]) {
      if (value !== '') await userEvent.type(screen.getByLabelText(label), value);
    }
    await userEvent.click(screen.getByRole('button', { name: 'Create Account' }));
  }

  it.each([
    ['a blank name', { name: '   ', email: 'a@b.co', password: 'long-enough', confirm: 'long-enough' }, 'Please enter your full name.'],
    ['a bad address', { name: 'Ann', email: 'a@b', password: 'long-enough', confirm: 'long-enough' }, 'Please enter a valid email address.'],
    ['a short password', { name: 'Ann', email: 'a@b.co', password: 'short', confirm: 'short' }, 'Password must be at least 8 characters.'],
    ['different passwords', { name: 'Ann', email: 'a@b.co', password: 'long-enough', confirm: 'long-enougH' }, 'The passwords do not match.'],
  ])('refuses %s before any request', async (_name, fields, text) => {
    const harness = createAuthHarness({ user: null });
    await submit(harness, fields);
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(harness.identity.calls).toEqual([]);
  });

  it.each([
    ['auth/email-already-in-use', 'An account with this email already exists. Try signing in instead.'],
    ['auth/weak-password', 'That password is too weak. Please choose a stronger one.'],
    ['auth/too-many-requests', 'Too many attempts. Please wait a moment and try again.'],
    ['auth/internal-error', 'Could not create your account. Please try again.'],
  ])('%s shows its own text over the table', async (code, text) => {
    const harness = createAuthHarness({ user: null });
    harness.identity.failures.createAccount = [identityError(code)];
    await submit(harness, { name: 'Ann', email: 'ann@clinic.test', password: 'long-enough', confirm: 'long-enough' });
    await waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent(text));
    expect(screen.getByRole('button', { name: 'Create Account' })).toBeEnabled();
  });

  it('a failure of the sign-in after it shows its message', async () => {
    const harness = createAuthHarness({ user: null });
    harness.identity.failures.createAccount = [new Error('User not found after sign in')];
    await submit(harness, { name: 'Ann', email: 'ann@clinic.test', password: 'long-enough', confirm: 'long-enough' });
    await waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent('User not found after sign in'));
  });

  it('creates the account with the trimmed address and name, then signs in', async () => {
    const harness = createAuthHarness();
    await submit(harness, { name: ' Ann Lee ', email: ' ann@clinic.test ', password: 'long-enough', confirm: 'long-enough' });
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(harness.identity.calls).toEqual(['createAccount:ann@clinic.test:long-enough:Ann Lee']);
    expect(harness.session.calls).toEqual(['sync:ann@clinic.test']);
  });
});
