// One-time six-digit codes per purpose and address: a resend cool-down, a life and a
// number of tries. Kept in the store (collection "codes"), so a reset forgets them.
import { randomInt } from 'node:crypto';
import { fail } from './http.mjs';

export const DEFAULT_CODE_POLICY = Object.freeze({ cooldownSeconds: 60, lifeSeconds: 600, tries: 5 });

const key = (email) => String(email).trim().toLowerCase();

export class CodeBook {
  /**
   * @param {() => import('./store.mjs').CloudStore} store @param {() => number} now
   * @param {(sent: { purpose: string, email: string, code: string }) => void} [onSend] the "mailbox" (e.g. `make run` prints it)
   */
  constructor(store, now, policy = {}, onSend = undefined) {
    this.store = store;
    this.now = now;
    this.policy = { ...DEFAULT_CODE_POLICY, ...policy };
    this.onSend = onSend;
  }

  rows() {
    return this.store().collection('codes');
  }

  entry(purpose, email) {
    return this.rows().find((row) => row.purpose === purpose && row.email === key(email));
  }

  /** Issues a new code, or answers 429 while the last one is inside its cool-down. */
  issue(purpose, email) {
    const now = this.now();
    const last = this.entry(purpose, email);
    if (last) {
      const wait = this.policy.cooldownSeconds - (now - last.sentAt) / 1000;
      if (wait > 0) throw fail(429, 'Please wait before requesting another code.', { retryAfterSeconds: Math.round(wait * 10) / 10 });
      this.rows().remove(last.id);
    }
    const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
    this.rows().insert({ purpose, email: key(email), code, sentAt: now, triesLeft: this.policy.tries });
    this.onSend?.({ purpose, email: key(email), code });
    return { resendAfterSeconds: this.policy.cooldownSeconds };
  }

  /** Spends the code when it matches; throws CODE_EXPIRED or INVALID_CODE otherwise. */
  redeem(purpose, email, code) {
    const entry = this.entry(purpose, email);
    if (!entry) throw fail(400, 'That code is not right. Request a new one.', { code: 'INVALID_CODE' });
    if (this.now() - entry.sentAt > this.policy.lifeSeconds * 1000) {
      this.rows().remove(entry.id);
      throw fail(400, 'This code has expired.', { code: 'CODE_EXPIRED' });
    }
    if (typeof code !== 'string' || code !== entry.code) {
      entry.triesLeft -= 1;
      if (entry.triesLeft <= 0) {
        this.rows().remove(entry.id);
        throw fail(400, 'Too many wrong codes. Request a new one.', { code: 'INVALID_CODE', attemptsRemaining: 0 });
      }
      throw fail(400, 'That code is not right.', { code: 'INVALID_CODE', attemptsRemaining: entry.triesLeft });
    }
    this.rows().remove(entry.id);
  }

  /** The code last sent for this purpose and address (tests read it as the mailbox would). */
  last(purpose, email) {
    return this.entry(purpose, email)?.code;
  }

  /** Moves the last code's sending time back, as if that many seconds had passed. */
  age(purpose, email, seconds) {
    const entry = this.entry(purpose, email);
    if (!entry) return false;
    entry.sentAt -= seconds * 1000;
    return true;
  }
}
