import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { cleanup, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse, type JsonBodyType } from 'msw';
import { setupServer } from 'msw/node';
import { Route } from 'react-router';
import { DISMISSED_JOINS_KEY, markJoinSwitch, PENDING_JOIN_KEY, dismissJoin, readPendingJoin, JOIN_SWITCH_KEY } from '../session/pendingJoinStore';
import { setOrganization, setOrganizations } from '../store/sessionSlice';
import { createAuthHarness, renderAuth, TEST_API, type AuthHarness } from '../testing/authHarness';
import { createFakeSession } from '../testing/fakeSession';
import { installFakeBridge } from '../testing/fakeBridge';
import { clinicBody } from './clinicService';
import { JoinPage } from './JoinPage';
import { joinTokenOf } from './useJoinInvitation';
import { UsStateList } from './usStateList';
import { WelcomePage } from './WelcomePage';

type Answer = { status?: number; body?: JsonBodyType };
const answers = new Map<string, Answer>();
const seen: { method: string; path: string; body: string }[] = [];
const answer = (key: string, value: Answer) => answers.set(key, value);

const server = setupServer(
  http.all(`${TEST_API}/*`, async ({ request }) => {
    const url = new URL(request.url);
    seen.push({ method: request.method, path: url.pathname, body: request.method === 'GET' ? '' : await request.text() });
    const found = answers.get(`${request.method} ${url.pathname}`) ?? { body: null };
    return HttpResponse.json(found.body ?? null, { status: found.status ?? 200 });
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterEach(() => {
  cleanup();
  answers.clear();
  seen.length = 0;
  localStorage.clear();
});
afterAll(() => server.close());

const where = () => screen.getByTestId('where').textContent;
const TOKEN = 'tök/en+1%';
const ENCODED = encodeURIComponent(TOKEN);
const INVITATION_PATH = `/v2/invitations/${ENCODED}`;
const pending = { token: TOKEN, organizationId: 11, organizationName: 'Bay Clinic', role: 'member', invitedBy: 'Ann Lee', email: 'cara@clinic.test', status: 'pending' };

function openJoin(address: string, harness: AuthHarness = createAuthHarness({ user: { email: 'cara@clinic.test' } })) {
  renderAuth(harness, address, <Route path="/join/:token" element={<JoinPage />} />);
  return harness;
}

describe('the token of a join address', () => {
  it.each([
    [`/join/${ENCODED}`, TOKEN],
    ['/join/abc', 'abc'],
    ['/join/50%2525', '50%25'],
    ['/join/ab%E2%8', null],
    ['/join/%', null],
  ])('%s → %j', (path, token) => {
    expect(joinTokenOf(path)).toBe(token);
  });
});

describe('/join/ + token', () => {
  it('signed out: remembers the invitation and goes to sign in', async () => {
    openJoin(`/join/${ENCODED}`, createAuthHarness({ user: null }));
    await waitFor(() => expect(where()).toBe('/auth/login'));
    expect(readPendingJoin()).toBe(TOKEN);
    expect(seen).toEqual([]);
  });

  it('a broken link shows the invitation missing without a request', async () => {
    openJoin('/join/ab%E2%8');
    expect(screen.getByRole('heading')).toHaveTextContent('Invitation not found');
    await new Promise((r) => setTimeout(r, 20));
    expect(seen).toEqual([]);
  });

  it('a pending invitation: the clinic, role word, sender and address; accepting enters the clinic', async () => {
    localStorage.setItem(PENDING_JOIN_KEY, JSON.stringify({ token: TOKEN, savedAt: Date.now() }));
    answer(`GET ${INVITATION_PATH}`, { body: pending });
    answer(`POST ${INVITATION_PATH}/accept`, { body: { organizationId: 11 } });
    answer('POST /api/auth/sync-user', { body: { id: 5, email: 'cara@clinic.test', full_name: 'Cara' } });
    answer('GET /api/user/organizations', {
      body: [
        { organization: { id: 10, name: 'North Clinic' }, role: 'owner' },
        { organization: { id: 11, name: 'Bay Clinic' }, role: 'member' },
      ],
    });
    const harness = openJoin(`/join/${ENCODED}`);
    expect(await screen.findByRole('heading', { name: 'Join Bay Clinic' })).toBeInTheDocument();
    expect(localStorage.getItem(PENDING_JOIN_KEY)).toBeNull();
    expect(screen.getByText('Ann Lee invited you to their clinic on Velmora.')).toBeInTheDocument();
    expect(screen.getByText('Member')).toBeInTheDocument();
    expect(screen.getByText('Signed in as cara@clinic.test')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Accept invitation' }));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(seen.map((s) => `${s.method} ${s.path}`)).toEqual([
      `GET ${INVITATION_PATH}`,
      `POST ${INVITATION_PATH}/accept`,
      'POST /api/auth/sync-user',
      'GET /api/user/organizations',
    ]);
    const { auth } = harness.session.store.getState();
    expect(auth.organization).toEqual({ id: 11, name: 'Bay Clinic', role: 'member' });
    expect(auth.organizations.map((o) => o.id)).toEqual([11, 10]);
    expect(auth.user.full_name).toBe('Cara');
  });

  it.each([
    ['accepted', 'Already accepted', 'You are already part of this clinic.'],
    ['declined', 'Invitation declined', 'You declined this invitation. Ask the clinic to send a new one if that was a mistake.'],
    ['cancelled', 'Invitation cancelled', 'The clinic cancelled this invitation. Ask them to send a new one.'],
    ['expired', 'Invitation expired', 'This invitation is no longer valid. Ask the clinic to send a new one.'],
  ])('status %s: %s, and only "Go to Velmora"', async (status, title, text) => {
    answer(`GET ${INVITATION_PATH}`, { body: { ...pending, status } });
    openJoin(`/join/${ENCODED}`);
    expect(await screen.findByRole('heading', { name: title })).toBeInTheDocument();
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Accept invitation' })).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Go to Velmora' }));
    expect(where()).toBe('/auth/welcome');
  });

  it.each<[string, Answer, string, string]>([
    ['404', { status: 404, body: { message: 'Invitation not found' } }, 'Invitation not found', 'This link does not match any invitation. Check that you opened the full link from the email.'],
    ['another failure', { status: 500, body: { message: 'Database down' } }, 'Could not open the invitation', 'Database down'],
    ['a failure without a message', { status: 500, body: {} }, 'Could not open the invitation', 'Something went wrong. Please try again.'],
  ])('%s', async (_name, served, title, text) => {
    answer(`GET ${INVITATION_PATH}`, served);
    openJoin(`/join/${ENCODED}`);
    expect(await screen.findByRole('heading', { name: title })).toBeInTheDocument();
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('an unproven address remembers the invitation and goes to verify it', async () => {
    answer(`GET ${INVITATION_PATH}`, { status: 403, body: { code: 'EMAIL_NOT_VERIFIED', message: 'Verify first' } });
    openJoin(`/join/${ENCODED}`);
    await waitFor(() => expect(where()).toBe('/auth/verify-email'));
    expect(readPendingJoin()).toBe(TOKEN);
  });

  describe('sent to another address', () => {
    const mismatch: Answer = { status: 403, body: { code: 'EMAIL_MISMATCH', message: 'Sent to someone else', invitedEmail: 'dan@clinic.test' } };

    it('asks to use the invited account; skipping dismisses it for this address', async () => {
      answer(`GET ${INVITATION_PATH}`, mismatch);
      openJoin(`/join/${ENCODED}`);
      expect(await screen.findByRole('heading', { name: 'Use the invited account' })).toBeInTheDocument();
      expect(
        screen.getByText(
          'This invitation was sent to dan@clinic.test. You are signed in as cara@clinic.test. Sign in with the address the invitation was sent to and this link will open again.',
        ),
      ).toBeInTheDocument();
      await userEvent.click(screen.getByRole('button', { name: "Skip, it's not for me" }));
      expect(where()).toBe('/auth/welcome');
      expect(JSON.parse(localStorage.getItem(DISMISSED_JOINS_KEY)!)).toEqual([{ token: TOKEN, email: 'cara@clinic.test' }]);
    });

    it('without an invited address in the answer names "another address"', async () => {
      answer(`GET ${INVITATION_PATH}`, { status: 403, body: { code: 'EMAIL_MISMATCH', message: 'x' } });
      openJoin(`/join/${ENCODED}`);
      expect(await screen.findByText(/^This invitation was sent to another address\./)).toBeInTheDocument();
    });

    it.each([
      ['after an account switch', () => markJoinSwitch(TOKEN)],
      ['when this address dismissed it before', () => dismissJoin(TOKEN, ' Cara@Clinic.test ')],
    ])('leaves without asking %s', async (_name, arrange) => {
      arrange();
      answer(`GET ${INVITATION_PATH}`, mismatch);
      const session = createFakeSession();
      session.store.dispatch(setOrganizations([{ id: 10, name: 'North Clinic' }]));
      openJoin(`/join/${ENCODED}`, createAuthHarness({ user: { email: 'cara@clinic.test' }, session }));
      await waitFor(() => expect(where()).toBe('/dashboard'));
      expect(JSON.parse(localStorage.getItem(DISMISSED_JOINS_KEY)!)).toEqual([{ token: TOKEN, email: 'cara@clinic.test' }]);
      expect(localStorage.getItem(JOIN_SWITCH_KEY)).toBeNull();
    });

    it('"Switch account" remembers the invitation, marks the switch and signs out', async () => {
      answer(`GET ${INVITATION_PATH}`, mismatch);
      const harness = openJoin(`/join/${ENCODED}`);
      await userEvent.click(await screen.findByRole('button', { name: 'Switch account' }));
      await waitFor(() => expect(where()).toBe('/auth/login'));
      expect(readPendingJoin()).toBe(TOKEN);
      expect(localStorage.getItem(JOIN_SWITCH_KEY)).toBe(TOKEN);
      expect(harness.session.calls).toEqual(['clearTempPassword', 'releaseDevice', 'signOut']);
    });
  });

  it('a failed answer shows its message and makes the buttons usable again', async () => {
    answer(`GET ${INVITATION_PATH}`, { body: pending });
    answer(`POST ${INVITATION_PATH}/decline`, { status: 409, body: { message: 'This invitation is expired.' } });
    openJoin(`/join/${ENCODED}`);
    await userEvent.click(await screen.findByRole('button', { name: 'Decline' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('This invitation is expired.');
    expect(screen.getByRole('button', { name: 'Accept invitation' })).toBeEnabled();
  });
});

describe('clinic bodies', () => {
  const form = { name: ' South Clinic ', ownerName: ' Eve Park ', address: ' 1 Main St ', city: ' Washington ', state: 'DC', zip: ' 20001 ' };
  it.each([
    ['everything', form, 'ABC', { name: 'South Clinic', ownerName: 'Eve Park', address: { address: '1 Main St', city: 'Washington', state: 'DC', zip: '20001', country: 'United States' }, referralCode: 'ABC' }],
    ['no owner name, no referral', { ...form, ownerName: '  ' }, null, { name: 'South Clinic', address: { address: '1 Main St', city: 'Washington', state: 'DC', zip: '20001', country: 'United States' } }],
    ['empty address fields', { name: 'X', ownerName: '', address: '', city: '', state: '', zip: '' }, '', { name: 'X', address: { address: '', city: '', state: '', zip: '', country: 'United States' } }],
  ])('%s', (_name, given, referral, body) => {
    expect(clinicBody(given, referral)).toEqual(body);
  });
});

describe('UsStateList', () => {
  it('56 options by full name, "DC" after "DE", the territories last; one country', () => {
    const codes = UsStateList.states.map((s) => s.value);
    expect(codes).toHaveLength(56);
    expect(codes.indexOf('DC')).toBe(codes.indexOf('DE') + 1);
    expect(codes.slice(-5)).toEqual(['AS', 'GU', 'MP', 'PR', 'VI']);
    const names = UsStateList.states.slice(0, 51).map((s) => s.searchText);
    expect(names).toEqual([...names].sort());
    expect(UsStateList.states[0]).toEqual({ label: 'AL', value: 'AL', searchText: 'Alabama' });
    expect(UsStateList.countries).toEqual(['United States']);
  });
});

function openWelcome(harness: AuthHarness) {
  renderAuth(harness, '/auth/welcome', <Route path="/auth/welcome" element={<WelcomePage />} />);
  return harness;
}

describe('/auth/welcome', () => {
  it('a user with organizations is entered into the current one unseen', async () => {
    answer('GET /api/user/organizations', { body: [{ organization: { id: 10, name: 'North' }, role: 'owner' }, { organization: { id: 12, name: 'Zed' }, role: 'member' }] });
    const session = createFakeSession();
    session.store.dispatch(setOrganization({ id: 12, name: '' }));
    const harness = openWelcome(createAuthHarness({ session }));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(screen.queryByRole('heading')).toBeNull();
    expect(harness.session.store.getState().auth.organization.id).toBe(12);
  });

  it.each([
    ['an unproven address', { emailVerified: false }, '/auth/verify-email'],
    ['nobody signed in', null, '/auth/login'],
  ])('%s is sent on', async (_name, user, path) => {
    openWelcome(createAuthHarness({ user }));
    await waitFor(() => expect(where()).toBe(path));
  });

  it('lists invitations; declining removes one; a failed answer says so', async () => {
    answer('GET /api/user/organizations', { body: [] });
    answer('GET /v2/invitations/mine', { body: [pending, { ...pending, token: 'two', organizationName: 'Hill Clinic', invitedBy: undefined, role: 'viewer' }] });
    answer(`POST ${INVITATION_PATH}/decline`, { body: {} });
    answer('POST /v2/invitations/two/accept', { status: 500, body: {} });
    openWelcome(createAuthHarness());
    expect(await screen.findByText('A clinic invited you. Accept to start working with them.')).toBeInTheDocument();
    expect(screen.getByText('Ann Lee invited you as member.')).toBeInTheDocument();
    expect(screen.getByText('You were invited as viewer.')).toBeInTheDocument();
    await userEvent.click(screen.getAllByRole('button', { name: 'Decline' })[0]);
    await waitFor(() => expect(screen.getAllByTestId('invitation-card')).toHaveLength(1));
    await userEvent.click(screen.getByRole('button', { name: 'Accept' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not answer the invitation. Try again.');
  });

  it('with none: the ask card, the clinic choice, and the load error when the list fails', async () => {
    answer('GET /api/user/organizations', { body: [] });
    answer('GET /v2/invitations/mine', { status: 500, body: {} });
    openWelcome(createAuthHarness());
    expect(await screen.findByText('Join your clinic or set up a new one.')).toBeInTheDocument();
    expect(await screen.findByRole('alert')).toHaveTextContent('Could not check your invitations.');
    expect(screen.getByText('Ask the clinic to invite ann@clinic.test. The invitation shows up here.')).toBeInTheDocument();
    expect(screen.getByText('Signed in as ann@clinic.test.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /I own a clinic/ })).toBeInTheDocument();
  });

  it('"Check again" keeps the card with its icon spinning, then lists what arrived', async () => {
    answer('GET /api/user/organizations', { body: [] });
    answer('GET /v2/invitations/mine', { body: [] });
    openWelcome(createAuthHarness());
    const check = await screen.findByRole('button', { name: 'Check again' });
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    server.use(
      http.get(`${TEST_API}/v2/invitations/mine`, async () => {
        await held;
        return HttpResponse.json([pending]);
      }, { once: true }),
    );
    await userEvent.click(check);
    await waitFor(() => expect(screen.getByTestId('check-again-icon')).toHaveClass('pi-spin'));
    expect(screen.getByText('Joining a clinic?')).toBeInTheDocument();
    release();
    expect(await screen.findByTestId('invitation-card')).toHaveTextContent('Bay Clinic');
    expect(screen.queryByText('Joining a clinic?')).toBeNull();
  });

  it.each(['ios', 'android'])('on %s offers no clinic creation', async (platform) => {
    const bridge = installFakeBridge({ platform });
    try {
      answer('GET /api/user/organizations', { body: [] });
      answer('GET /v2/invitations/mine', { body: [] });
      openWelcome(createAuthHarness());
      expect(await screen.findByText('Join your clinic.')).toBeInTheDocument();
      expect(screen.queryByRole('button', { name: /I own a clinic/ })).toBeNull();
    } finally {
      bridge.uninstall();
    }
  });

  it('creates a clinic: name required, owner name emptied, referral sent and cleared, then entered', async () => {
    answer('GET /api/user/organizations', { body: [] });
    answer('GET /v2/invitations/mine', { body: [] });
    answer('POST /v2/organizations', { body: { organizationId: 30 } });
    const harness = createAuthHarness({ user: { displayName: 'Eve Park' } });
    harness.referral.code = 'ABC';
    openWelcome(harness);
    await userEvent.click(await screen.findByRole('button', { name: /I own a clinic/ }));
    answer('GET /api/user/organizations', { body: [{ organization: { id: 30, name: 'South Clinic' }, role: 'owner' }] });
    expect(screen.getByRole('heading')).toHaveTextContent('Set up your clinic');
    expect(screen.getByLabelText('Your name')).toHaveValue('Eve Park');
    await userEvent.click(screen.getByRole('button', { name: 'Create clinic' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Enter the clinic name.');
    await userEvent.type(screen.getByLabelText(/Clinic name/), ' South Clinic ');
    await userEvent.clear(screen.getByLabelText('Your name'));
    expect(screen.getByLabelText('Country')).toHaveValue('United States');
    await userEvent.click(screen.getByRole('button', { name: 'Create clinic' }));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    const sent = seen.find((s) => s.path === '/v2/organizations')!;
    expect(JSON.parse(sent.body)).toEqual({ name: 'South Clinic', address: { address: '', city: '', state: '', zip: '', country: 'United States' }, referralCode: 'ABC' });
    expect(harness.referral.cleared).toBe(true);
    expect(harness.session.store.getState().auth.organization).toEqual({ id: 30, name: 'South Clinic', role: 'owner' });
  });

  it('a clinic created but not entered is only entered again: one POST, whatever the presses', async () => {
    answer('GET /api/user/organizations', { body: [] });
    answer('GET /v2/invitations/mine', { body: [] });
    answer('POST /v2/organizations', { body: { organizationId: 30 } });
    openWelcome(createAuthHarness({ user: { displayName: 'Eve Park' } }));
    await userEvent.click(await screen.findByRole('button', { name: /I own a clinic/ }));
    await userEvent.type(screen.getByLabelText(/Clinic name/), 'South Clinic');
    // Entering fails: the memberships cannot be read.
    answer('GET /api/user/organizations', { status: 503, body: { message: 'Try again soon' } });
    await userEvent.click(screen.getByRole('button', { name: 'Create clinic' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Try again soon');
    expect(screen.getByLabelText(/Clinic name/)).toBeDisabled();
    await userEvent.click(screen.getByRole('button', { name: 'Create clinic' }));
    await waitFor(() => expect(seen.filter((s) => s.path === '/api/user/organizations').length).toBe(3));
    answer('GET /api/user/organizations', { body: [{ organization: { id: 30, name: 'South Clinic' }, role: 'owner' }] });
    await userEvent.click(screen.getByRole('button', { name: 'Create clinic' }));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(seen.filter((s) => s.path === '/v2/organizations')).toHaveLength(1);
  });
});
