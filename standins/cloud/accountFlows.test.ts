// @vitest-environment node
// The stand-in's code, invitation and clinic routes over real HTTP (no identity emulator:
// the routes that change an emulator account are covered by the live suite).
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { makeEmulatorIdToken } from './emulatorToken.mjs';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;
let clock = Date.parse('2026-12-01T10:00:00Z');

const PROJECT = 'demo-velmora';

function token(email: string, overrides: Record<string, unknown> = {}) {
  const now = Math.floor(Date.now() / 1000);
  const uid = `uid-${email.split('@')[0]}`;
  return makeEmulatorIdToken({
    iss: `https://securetoken.google.com/${PROJECT}`,
    aud: PROJECT,
    sub: uid,
    user_id: uid,
    email,
    email_verified: true,
    iat: now,
    exp: now + 3600,
    ...overrides,
  });
}

const seed = {
  users: [{ id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', active: true }],
  organizations: [{ id: 10, name: 'North Clinic' }, { id: 11, name: 'Bay Clinic' }],
  memberships: [{ userId: 1, organizationId: 10, role: 'owner' }],
  invitations: [
    { token: 'tök/en+1%', organizationId: 11, role: 'member', email: 'Cara@Clinic.test', invitedBy: 'Ann Lee', status: 'pending' },
    { token: 'old', organizationId: 11, role: 'admin', email: 'cara@clinic.test', status: 'expired' },
    { token: 'other', organizationId: 10, role: 'viewer', email: 'dan@clinic.test', status: 'pending' },
  ],
};

async function call(method: string, path: string, body?: unknown, auth: string | null = token('ann@clinic.test')) {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (auth !== null) headers.Authorization = `Bearer ${auth}`;
  const answer = await fetch(cloud.url + path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await answer.text();
  return { status: answer.status, body: text ? JSON.parse(text) : null };
}

beforeAll(async () => {
  cloud = await startCloud({ projectId: PROJECT, seed, admin: true, now: () => clock, codePolicy: { tries: 3 } });
});
afterEach(() => {
  cloud.store.reset(seed);
  cloud.log.length = 0;
});
afterAll(() => cloud.close());

const unverified = () => token('new@clinic.test', { email_verified: false });

describe('verification codes', () => {
  it('a verified caller is told so; a new one gets a six-digit code and a cool-down', async () => {
    expect(await call('POST', '/v2/account/email-verification/send')).toEqual({ status: 200, body: { alreadyVerified: true } });
    expect(await call('POST', '/v2/account/email-verification/send', undefined, unverified())).toEqual({
      status: 200,
      body: { resendAfterSeconds: 60 },
    });
    expect(cloud.codes.last('verify-email', 'NEW@clinic.test')).toMatch(/^[0-9]{6}$/);
  });

  it('a resend inside the cool-down answers 429 with the seconds left, after it a new code', async () => {
    await call('POST', '/v2/account/email-verification/send', undefined, unverified());
    clock += 47_800;
    const early = await call('POST', '/v2/account/email-verification/send', undefined, unverified());
    expect(early).toEqual({ status: 429, body: { message: 'Please wait before requesting another code.', retryAfterSeconds: 12.2 } });
    clock += 12_200;
    expect((await call('POST', '/v2/account/email-verification/send', undefined, unverified())).status).toBe(200);
  });

  it.each([
    ['wrong codes count down the tries and the last one spends the code', ['000000x', '000000x', '000000x', 'right'], [
      { code: 'INVALID_CODE', attemptsRemaining: 2 },
      { code: 'INVALID_CODE', attemptsRemaining: 1 },
      { code: 'INVALID_CODE', attemptsRemaining: 0 },
      { code: 'INVALID_CODE' },
    ]],
  ])('%s', async (_name, tries, expected) => {
    await call('POST', '/v2/account/password-reset/send', { email: 'ann@clinic.test' }, null);
    const right = cloud.codes.last('password-reset', 'ann@clinic.test')!;
    for (const [i, attempt] of tries.entries()) {
      const code = attempt === 'right' ? right : right === '000000' ? '111111' : '000000';
      const answer = await call('POST', '/v2/account/password-reset/confirm', { email: 'ann@clinic.test', code, password: 'new-password' }, null);
      expect(answer.status).toBe(400);
      expect(answer.body).toMatchObject(expected[i]);
    }
  });

  it('an aged code is expired, through the Node API and the admin routes alike', async () => {
    await call('POST', '/v2/account/password-reset/send', { email: 'ann@clinic.test' }, null);
    const code = (await (await fetch(`${cloud.url}/__admin/codes?purpose=password-reset&email=ann%40clinic.test`)).json()).code;
    expect(code).toBe(cloud.codes.last('password-reset', 'ann@clinic.test'));
    await fetch(`${cloud.url}/__admin/codes/age`, { method: 'POST', body: JSON.stringify({ purpose: 'password-reset', email: 'ann@clinic.test', seconds: 601 }) });
    const answer = await call('POST', '/v2/account/password-reset/confirm', { email: 'ann@clinic.test', code, password: 'new-password' }, null);
    expect(answer).toEqual({ status: 400, body: { message: 'This code has expired.', code: 'CODE_EXPIRED' } });
    // The cool-down is over with it.
    expect((await call('POST', '/v2/account/password-reset/send', { email: 'ann@clinic.test' }, null)).status).toBe(200);
  });

  it('refuses a bad address or a short password before looking at the code', async () => {
    expect((await call('POST', '/v2/account/password-reset/send', { email: 'ann@clinic' }, null)).body).toEqual({ message: 'Please enter a valid email address.' });
    expect((await call('POST', '/v2/account/password-reset/confirm', { email: 'ann@clinic.test', code: '123456', password: 'short' }, null)).body).toEqual({
      message: 'Password must be at least 8 characters.',
    });
  });
});

describe('invitations', () => {
  const cara = () => token('cara@clinic.test', { name: 'Cara Diaz' });
  const path = (t: string) => `/v2/invitations/${encodeURIComponent(t)}`;

  it.each<[string, string, () => string, number, Record<string, unknown>]>([
    ['the invitee reads it (token encoded)', 'tök/en+1%', cara, 200, { token: 'tök/en+1%', organizationId: 11, organizationName: 'Bay Clinic', role: 'member', invitedBy: 'Ann Lee', email: 'Cara@Clinic.test', status: 'pending' }],
    ['any status is read', 'old', cara, 200, { status: 'expired', role: 'admin' }],
    ['another address', 'tök/en+1%', () => token('ann@clinic.test'), 403, { code: 'EMAIL_MISMATCH', invitedEmail: 'Cara@Clinic.test' }],
    ['an unproven address', 'tök/en+1%', () => token('cara@clinic.test', { email_verified: false }), 403, { code: 'EMAIL_NOT_VERIFIED' }],
    ['no such token', 'nothing', cara, 404, { message: 'Invitation not found' }],
  ])('%s', async (_name, t, who, status, body) => {
    const answer = await call('GET', path(t), undefined, who());
    expect(answer.status).toBe(status);
    expect(answer.body).toMatchObject(body);
  });

  it('lists the pending ones of the caller; unproven addresses are refused', async () => {
    expect((await call('GET', '/v2/invitations/mine', undefined, cara())).body).toEqual([
      { token: 'tök/en+1%', organizationId: 11, organizationName: 'Bay Clinic', role: 'member', invitedBy: 'Ann Lee', email: 'Cara@Clinic.test', status: 'pending' },
    ]);
    expect((await call('GET', '/v2/invitations/mine', undefined, token('x@clinic.test', { email_verified: false }))).body).toMatchObject({ code: 'EMAIL_NOT_VERIFIED' });
  });

  it('accepting creates the account and the membership that sync-user and the organizations then answer', async () => {
    expect((await call('POST', '/api/auth/sync-user', { email: 'cara@clinic.test' }, cara())).status).toBe(404);
    expect(await call('POST', `${path('tök/en+1%')}/accept`, undefined, cara())).toEqual({ status: 200, body: { organizationId: 11, role: 'member' } });
    expect((await call('POST', '/api/auth/sync-user', { email: 'cara@clinic.test' }, cara())).body).toMatchObject({ email: 'cara@clinic.test', full_name: 'Cara Diaz' });
    expect((await call('GET', '/api/user/organizations', undefined, cara())).body).toEqual([{ organization: { id: 11, name: 'Bay Clinic' }, role: 'member' }]);
    expect((await call('POST', `${path('tök/en+1%')}/accept`, undefined, cara())).status).toBe(409);
  });

  it('declining marks it declined; a finished one cannot be answered', async () => {
    expect((await call('POST', `${path('tök/en+1%')}/decline`, undefined, cara())).status).toBe(200);
    expect((await call('GET', path('tök/en+1%'), undefined, cara())).body.status).toBe('declined');
    expect((await call('POST', `${path('old')}/accept`, undefined, cara())).body).toEqual({ message: 'This invitation is expired.' });
  });
});

describe('clinic creation', () => {
  it('the creator becomes the owner; a new account takes the owner name or the token name', async () => {
    const body = { name: ' South Clinic ', address: { address: '1 Main St', city: 'Washington', state: 'DC', zip: '20001', country: 'United States' }, referralCode: 'ABC' };
    const made = await call('POST', '/v2/organizations', body, token('eve@clinic.test', { name: 'Eve Park' }));
    expect(made.status).toBe(200);
    const id = made.body.organizationId;
    expect(cloud.store.collection('organizations').get(id)).toMatchObject({ name: 'South Clinic', address: body.address, referralCode: 'ABC' });
    expect((await call('GET', '/api/user/organizations', undefined, token('eve@clinic.test'))).body).toEqual([{ organization: { id, name: 'South Clinic' }, role: 'owner' }]);
    expect((await call('POST', '/api/auth/sync-user', { email: 'eve@clinic.test' }, token('eve@clinic.test'))).body.full_name).toBe('Eve Park');
  });

  it.each<[string, unknown, string, number, unknown]>([
    ['no name', { name: '  ' }, 'fay@clinic.test', 400, { message: 'name is required' }],
    ['unproven address', { name: 'X' }, 'unproven', 403, { code: 'EMAIL_NOT_VERIFIED' }],
  ])('refuses %s', async (_name, body, who, status, answer) => {
    const auth = who === 'unproven' ? token('fay@clinic.test', { email_verified: false }) : token(who);
    const result = await call('POST', '/v2/organizations', body, auth);
    expect(result.status).toBe(status);
    expect(result.body).toMatchObject(answer as Record<string, unknown>);
  });
});
