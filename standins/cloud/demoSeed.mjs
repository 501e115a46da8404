// The data `make run` and the window suites start from: a clinic whose registry names the
// BlueZ stand-in's sensor and a second sensor held by another member's station, and a demo
// account (user id 70, which the interface runs on its built-in demo sensor) in a clinic
// of its own with an empty registry. Ids stay clear of the records clinics seed (seeds/clinics.mjs). Local stand-ins only: these passwords open nothing else.

/** The mock sensor's advertised name (standins/bluez, e2e/bluetooth). */
export const MOCK_SENSOR_NAME = 'JQX600-Mock';

export const DEMO_ACCOUNTS = Object.freeze({
  owner: { id: 12, email: 'owner@north.velmora.test', password: 'north-owner-local', fullName: 'Olga Owner' },
  member: { id: 13, email: 'member@north.velmora.test', password: 'north-member-local', fullName: 'Bo Chen' },
  demo: { id: 70, email: 'demo@velmora.test', password: 'velmora-demo-local', fullName: 'Demo User' },
});

export const NORTH_CLINIC = Object.freeze({ id: 10, name: 'North Clinic' });
export const DEMO_CLINIC = Object.freeze({ id: 20, name: 'Demo Clinic' });

/** A lease that outlives any session: the second sensor stays with the front desk until freed. */
const HELD_FOR_MS = 10 * 365 * 24 * 3600 * 1000;

export function demoSeed(now = Date.now()) {
  const { owner, member, demo } = DEMO_ACCOUNTS;
  const user = (a) => ({ id: a.id, email: a.email, full_name: a.fullName, system_role: 'user', active: true, password_reset_required: false });
  return {
    users: [user(owner), user(member), user(demo)],
    organizations: [{ ...NORTH_CLINIC }, { ...DEMO_CLINIC }],
    memberships: [
      { userId: owner.id, organizationId: NORTH_CLINIC.id, role: 'owner' },
      { userId: member.id, organizationId: NORTH_CLINIC.id, role: 'member' },
      { userId: demo.id, organizationId: DEMO_CLINIC.id, role: 'owner' },
    ],
    clinicDevices: [
      { id: 5, organizationId: NORTH_CLINIC.id, identifier: MOCK_SENSOR_NAME },
      { id: 6, organizationId: NORTH_CLINIC.id, identifier: 'JQX600-Front' },
    ],
    deviceLeases: [
      { id: 6, token: 'front-desk-seeded-lease', userId: member.id, userName: member.fullName, station: 'Front desk', expiresAt: now + HELD_FOR_MS },
    ],
  };
}

/**
 * Makes the demo accounts' sign-ins on the identity emulator (verified addresses), so the
 * seeded users can sign in with their passwords; accounts that exist already are kept.
 */
export async function ensureDemoIdentityAccounts(identityUrl, projectId) {
  for (const account of Object.values(DEMO_ACCOUNTS)) {
    const answer = await fetch(`${identityUrl}/identitytoolkit.googleapis.com/v1/projects/${projectId}/accounts`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer owner' },
      body: JSON.stringify({ email: account.email, password: account.password, displayName: account.fullName, emailVerified: true }),
    });
    if (!answer.ok) {
      const text = await answer.text();
      if (!text.includes('EMAIL_EXISTS')) throw new Error(`identity emulator refused ${account.email}: ${answer.status} ${text}`);
    }
  }
}
