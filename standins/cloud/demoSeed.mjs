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

/** What a clinic user asks first on `make run`, as the FAQ page shows it. */
const FAQ = [
  { kind: 'category', slug: 'demo', title: 'Trying Velmora locally' },
  { kind: 'category', slug: 'scans', title: 'Scans' },
  {
    kind: 'item',
    slug: 'demo-accounts',
    category: 'demo',
    question: 'Which accounts can I sign in with?',
    answer:
      'demo@velmora.test (password velmora-demo-local) runs on the built-in demo sensor JQX600-Velmora. owner@north.velmora.test (north-owner-local) and member@north.velmora.test (north-member-local) belong to North Clinic. New accounts can sign up by e-mail too.',
  },
  {
    kind: 'item',
    slug: 'demo-codes',
    category: 'demo',
    question: 'Where is the code for a new account?',
    answer: 'Nothing is mailed locally: make run prints each code it "sends" in its terminal, and its log keeps them too.',
  },
  {
    kind: 'item',
    slug: 'demo-north-sensors',
    category: 'demo',
    question: "Why does none of North Clinic's sensors answer?",
    answer: "JQX600-Mock and JQX600-Front exist only in the clinic's registry: no such sensor is in Bluetooth range of this machine. Sign in as the demo account to take a scan with the demo sensor.",
  },
  {
    kind: 'item',
    slug: 'demo-data',
    category: 'demo',
    question: 'Is my data kept when I quit?',
    answer: 'Yes: patients, scans, reports and new accounts stay in the build folder across restarts. make run prints where, and how to start afresh.',
  },
  {
    kind: 'item',
    slug: 'scan-length',
    category: 'scans',
    question: 'How long does a scan take?',
    answer: 'A Now scan takes 90 seconds; a Core scan runs until 300 clean heartbeats are counted (at most 10 minutes).',
  },
  {
    kind: 'item',
    slug: 'scan-contact',
    category: 'scans',
    question: 'How do I hold the sensor?',
    answer: 'Rest both thumbs on its electrodes and keep them still: the scan starts after the countdown and calibrates first.',
  },
];

export function demoSeed(now = Date.now()) {
  const { owner, member, demo } = DEMO_ACCOUNTS;
  const joined = new Date(now).toISOString();
  const user = (a) => ({ id: a.id, email: a.email, full_name: a.fullName, system_role: 'user', active: true, password_reset_required: false, created_at: joined });
  return {
    users: [user(owner), user(member), user(demo)],
    faq: FAQ.map((entry) => ({ ...entry })),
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
