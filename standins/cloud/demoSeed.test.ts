// @vitest-environment node
import { afterAll, beforeAll, expect, it } from 'vitest';
import { DEMO_USER_IDS } from './accounts.mjs';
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

it("a new account never gets a demo account's user id, even right after the demo account's", async () => {
  const { DEMO_USER_IDS: interfaceIds } = await import('../../ui/acquisition/bluetooth/sensorProfile');
  expect([...DEMO_USER_IDS]).toEqual([...interfaceIds]);
  const fresh = await startCloud({ projectId: 'demo-velmora', seed: { users: [{ id: 69, email: 'sixty-nine@clinic.test', full_name: 'Sixty Nine' }, { id: 70, email: 'demo@velmora.test', full_name: 'Demo' }] } });
  try {
    const ids: number[] = [];
    for (const name of ['Nia', 'Oli']) {
      const email = `${name.toLowerCase()}@new.test`;
      const made = await fetch(`${fresh.url}/v2/organizations`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${tokenFor(email)}` },
        body: JSON.stringify({ name: `${name}'s Clinic`, ownerName: name }),
      });
      expect(made.status).toBe(200);
      const user = await (await fetch(`${fresh.url}/api/user/profile`, { headers: { Authorization: `Bearer ${tokenFor(email)}` } })).json();
      expect(user.created_at).toMatch(/^\d{4}-\d\d-\d\dT/);
      ids.push(user.id);
    }
    expect(ids).toEqual([72, 73]);
  } finally {
    await fresh.close();
  }
});

it('the demo accounts have a creation time, and the FAQ has entries on trying the program locally', async () => {
  expect((await get(DEMO_ACCOUNTS.demo.email, '/api/user/profile')).created_at).toMatch(/^\d{4}-\d\d-\d\dT/);
  const faq = await get(DEMO_ACCOUNTS.demo.email, '/v2/faq?surface=app&locale=en');
  expect(faq.categories.map((c: { title: string }) => c.title)).toEqual(['Trying Velmora locally', 'Scans']);
  expect(faq.items.length).toBeGreaterThanOrEqual(4);
  expect(faq.items.every((i: { category: string }) => faq.categories.some((c: { slug: string }) => c.slug === i.category))).toBe(true);
});
