// @vitest-environment node
import { afterAll, beforeAll, expect, it } from 'vitest';
import { DEMO_ACCOUNTS, demoSeed, MOCK_SENSOR_NAME } from './demoSeed.mjs';
import { makeEmulatorIdToken } from './emulatorToken.mjs';
import { startCloud } from './server.mjs';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const tokenFor = (email: string) => {
  const now = Math.floor(Date.now() / 1000);
  return makeEmulatorIdToken({
    iss: 'https://securetoken.google.com/demo-velmora',
    aud: 'demo-velmora',
    sub: `uid-${email}`,
    user_id: `uid-${email}`,
    email,
    email_verified: true,
    iat: now,
    exp: now + 3600,
  });
};
const get = async (email: string, route: string) =>
  (await fetch(cloud.url + route, { headers: { Authorization: `Bearer ${tokenFor(email)}` } })).json();

beforeAll(async () => {
  cloud = await startCloud({ projectId: 'demo-velmora', seed: demoSeed() });
});
afterAll(() => cloud.close());

it("North Clinic's registry names the mock sensor, free, and a second sensor held by the front desk", async () => {
  const { devices } = await get(DEMO_ACCOUNTS.owner.email, '/v2/devices/clinic?organizationId=10');
  expect(devices).toEqual([
    { id: 5, identifier: MOCK_SENSOR_NAME, lease: null },
    { id: 6, identifier: 'JQX600-Front', lease: { mine: false, userName: 'Bo Chen', station: 'Front desk' } },
  ]);
});

it('the demo account is user 70 in a clinic with an empty registry', async () => {
  const { demo } = DEMO_ACCOUNTS;
  expect((await get(demo.email, '/api/user/profile')).id).toBe(70);
  const [membership] = await get(demo.email, '/api/user/organizations');
  expect((await get(demo.email, `/v2/devices/clinic?organizationId=${membership.organization.id}`)).devices).toEqual([]);
});

it('every one-time code sent reaches the mailbox hook', async () => {
  const sent: { purpose: string; email: string; code: string }[] = [];
  const withHook = await startCloud({ projectId: 'demo-velmora', onCodeSent: (s) => sent.push(s) });
  try {
    await fetch(`${withHook.url}/v2/account/password-reset/send`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: 'Nia@Clinic.test' }),
    });
    expect(sent).toEqual([{ purpose: 'password-reset', email: 'nia@clinic.test', code: withHook.codes.last('password-reset', 'nia@clinic.test') }]);
  } finally {
    await withHook.close();
  }
});
