// The account's one-time codes on the cloud API: proving the address and resetting a password.
import { apiV2, type Api } from '../api/apiClient';

export interface CodeSent {
  /** Present when the address was proven already (its presence alone counts). */
  alreadyVerified?: unknown;
  resendAfterSeconds?: number;
}

function sentAnswer(value: unknown): CodeSent {
  return typeof value === 'object' && value !== null ? (value as CodeSent) : {};
}

export function createAccountService(v2: Api) {
  return {
    async sendVerificationCode(): Promise<CodeSent> {
      return sentAnswer(await v2.post<unknown>('/account/email-verification/send'));
    },
    async verifyEmail(code: string): Promise<void> {
      await v2.post<unknown>('/account/email-verification/verify', { code });
    },
    async sendPasswordReset(email: string): Promise<CodeSent> {
      return sentAnswer(await v2.post<unknown>('/account/password-reset/send', { email }));
    },
    async confirmPasswordReset(email: string, code: string, password: string): Promise<void> {
      await v2.post<unknown>('/account/password-reset/confirm', { email, code, password });
    },
  };
}

export type AccountServiceApi = ReturnType<typeof createAccountService>;

export const AccountService: AccountServiceApi = createAccountService(apiV2);
