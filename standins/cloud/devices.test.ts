// @vitest-environment node
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { makeEmulatorIdToken } from './emulatorToken.mjs';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;
let clock = 1_000_000;

const PROJECT = 'demo-velmora';
const seconds = () => Math.floor(Date.now() / 1000);
const tokenFor = (email: string) =>
  makeEmulatorIdToken({
    iss: `https://securetoken.google.com/${PROJECT}`,
    aud: PROJECT,
    sub: `uid-${email}`,
    user_id: `uid-${email}`,
    email,
    email_verified: true,
    iat: seconds(),
    exp: seconds() + 3600,
  });

const seed = {
  users: [
    { id: 1, email: 'owner@clinic.test', full_name: 'Olga Owner' },
    { id: 2, email: 'member@clinic.test', full_name: 'Mia Member' },
    { id: 3, email: 'stranger@else.test', full_name: 'Sam' },
  ],
  organizations: [{ id: 10, name: 'North Clinic' }, { id: 11, name: 'Elsewhere' }],
  memberships: [
    { userId: 1, organizationId: 10, role: 'owner' },
    { userId: 2, organizationId: 10, role: 'member' },
    { userId: 3, organizationId: 11, role: 'owner' },
  ],
  clinicDevices: [{ id: 5, organizationId: 10, identifier: 'JQX600-Mock' }],
};

async function call(who: string, method: string, path: string, body?: unknown) {
  const answer = await fetch(cloud.url + path, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${tokenFor(who)}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  return { status: answer.status, body: text ? JSON.parse(text) : null };
}

const OWNER = 'owner@clinic.test';
const MEMBER = 'member@clinic.test';
const lease = '/v2/devices/clinic/5/lease';
const acquire = (who: string, station?: string) => call(who, 'POST', lease, { organizationId: 10, ...(station ? { station } : {}) });
const list = async (who: string) => (await call(who, 'GET', '/v2/devices/clinic?organizationId=10')).body.devices;

beforeAll(async () => {
  cloud = await startCloud({ projectId: PROJECT, seed, now: () => clock, leaseTtlMs: 30_000 });
});
afterEach(() => cloud.store.reset(seed));
afterAll(() => cloud.close());

describe('clinic device leases', () => {
  it('acquire gives a fresh token; a second acquire is 409 while the lease lives, free again after its time', async () => {
    const first = await acquire(MEMBER, 'Front desk');
    expect(first.body.token).toMatch(/^[\w-]{20,}$/);
    expect(await list(OWNER)).toEqual([{ id: 5, identifier: 'JQX600-Mock', lease: { mine: false, userName: 'Mia Member', station: 'Front desk' } }]);
    expect((await list(MEMBER))[0].lease.mine).toBe(true);
    expect((await acquire(OWNER)).status).toBe(409);
    clock += 30_001;
    const second = await acquire(OWNER);
    expect(second.status).toBe(201);
    expect(second.body.token).not.toBe(first.body.token);
  });

  it('renew extends only with the current token; release frees only with it', async () => {
    const { token } = (await acquire(MEMBER)).body;
    clock += 20_000;
    expect((await call(MEMBER, 'PUT', lease, { organizationId: 10, token })).status).toBe(200);
    clock += 20_000;
    expect((await acquire(OWNER)).status).toBe(409);
    expect((await call(MEMBER, 'PUT', lease, { organizationId: 10, token: 'other' })).status).toBe(409);
    expect((await call(MEMBER, 'POST', `${lease}/release`, { organizationId: 10, token: 'other' })).status).toBe(409);
    expect((await call(MEMBER, 'POST', `${lease}/release`, { organizationId: 10, token })).status).toBe(200);
    expect((await list(MEMBER))[0].lease).toBeNull();
    expect((await call(MEMBER, 'PUT', lease, { organizationId: 10, token })).status).toBe(409);
  });

  it('owners and admins free a device; members get 403 with a message; non-members 403', async () => {
    const { token } = (await acquire(MEMBER)).body;
    expect(await call(MEMBER, 'DELETE', `${lease}?organizationId=10`)).toEqual({
      status: 403,
      body: { message: 'Only organization owners and admins can free a device' },
    });
    expect((await call(OWNER, 'DELETE', `${lease}?organizationId=10`)).status).toBe(200);
    expect((await call(MEMBER, 'PUT', lease, { organizationId: 10, token })).status).toBe(409);
    for (const [method, path, body] of [
      ['GET', '/v2/devices/clinic?organizationId=10', undefined],
      ['POST', lease, { organizationId: 10 }],
      ['DELETE', `${lease}?organizationId=10`, undefined],
    ] as const) {
      expect((await call('stranger@else.test', method, path, body)).status).toBe(403);
    }
  });

  it('a device of another organization is not found', async () => {
    cloud.store.collection('memberships').insert({ userId: 1, organizationId: 11, role: 'owner' });
    expect((await call(OWNER, 'POST', lease, { organizationId: 11 })).status).toBe(404);
  });
});
