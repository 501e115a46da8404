// The stand-in's administrator view of the identity emulator: what a real service does
// with its admin SDK (mark an address verified, set a password after a reset).
import { EmulatorAdmin } from '../identity/emulator.mjs';
import { fail } from './http.mjs';

export class IdentityAccounts {
  /** @param {string | undefined} url the emulator's address; without one every call fails */
  constructor(url, projectId) {
    this.admin = url ? new EmulatorAdmin(url, projectId) : undefined;
  }

  require() {
    if (!this.admin) throw fail(503, 'The identity service is not configured');
    return this.admin;
  }

  /** The emulator account of an address, or undefined. */
  async byEmail(email) {
    const admin = this.require();
    const answer = await admin.call('POST', `/identitytoolkit.googleapis.com/v1/projects/${admin.projectId}/accounts:lookup`, {
      email: [String(email).trim()],
    });
    return answer?.users?.[0];
  }

  async markVerified(localId) {
    await this.require().updateAccount(localId, { emailVerified: true });
  }

  async setPassword(localId, password) {
    await this.require().updateAccount(localId, { password });
  }
}
