// Accounts on the identity emulator for window suites: created verified (or not), looked
// up, and password sign-ins tried the way the hosted service's REST API takes them.
import type { RunningEmulator } from '../../standins/identity/emulator.mjs';

const KEY = 'e2e-key';

async function rest(emulator: RunningEmulator, path: string, body: unknown): Promise<{ ok: boolean; body: Record<string, unknown> }> {
  const answer = await fetch(`${emulator.url}/identitytoolkit.googleapis.com/v1/${path}?key=${KEY}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  return { ok: answer.ok, body: (await answer.json()) as Record<string, unknown> };
}

export async function createAccount(
  emulator: RunningEmulator,
  account: { email: string; password: string; displayName?: string; verified?: boolean },
): Promise<string> {
  const made = await rest(emulator, 'accounts:signUp', { email: account.email, password: account.password, returnSecureToken: true });
  if (!made.ok) throw new Error(`could not create ${account.email}: ${JSON.stringify(made.body)}`);
  const localId = String(made.body.localId);
  await emulator.updateAccount(localId, { emailVerified: account.verified ?? true, ...(account.displayName ? { displayName: account.displayName } : {}) });
  return localId;
}

export async function lookupAccount(emulator: RunningEmulator, email: string): Promise<Record<string, unknown> | undefined> {
  const answer = (await emulator.call('POST', `/identitytoolkit.googleapis.com/v1/projects/${emulator.projectId}/accounts:lookup`, {
    email: [email],
  })) as { users?: Record<string, unknown>[] } | null;
  return answer?.users?.[0];
}

export async function passwordWorks(emulator: RunningEmulator, email: string, password: string): Promise<boolean> {
  return (await rest(emulator, 'accounts:signInWithPassword', { email, password, returnSecureToken: true })).ok;
}
