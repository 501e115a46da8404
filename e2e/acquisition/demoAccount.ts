// One of the demo accounts, a member of the first clinic: its seed and its signed-in records.
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import type { SignedInAs } from '../lib/signedIn';

const DEMO = { id: 70, email: 'demo@velmora.test', full_name: 'Demo Account', system_role: 'user', active: true, password_reset_required: false };

/** The clinic seed with the demo account in the first clinic. */
export function demoSeed() {
  const seed = clinicSeed({ now: Date.now() });
  seed.users.push(DEMO);
  seed.memberships.push({ userId: DEMO.id, organizationId: 1, role: 'member' });
  return seed;
}

export const demoSignedIn: SignedInAs = {
  email: DEMO.email,
  user: { id: DEMO.id, email: DEMO.email, full_name: DEMO.full_name, first_name: 'Demo', last_name: 'Account', system_role: 'user' },
  organization: { id: 1, name: 'Riverside Clinic', role: 'member' },
};
