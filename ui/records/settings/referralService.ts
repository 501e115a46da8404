// The clinic's referral link and the clinics that joined through it.
import { apiV2, type Api } from '../../frame/api/apiClient';

export interface ReferralLink {
  url: string;
}

export interface ReferredClinic {
  name: string;
  referredAt: string;
}

export interface ReferralSummary {
  count: number;
  items: ReferredClinic[];
}

function summaryFrom(answer: unknown): ReferralSummary {
  const r = (typeof answer === 'object' && answer !== null ? answer : {}) as Record<string, unknown>;
  const items = Array.isArray(r.items) ? r.items : [];
  return {
    count: typeof r.count === 'number' ? r.count : 0,
    items: items
      .filter((i): i is Record<string, unknown> => typeof i === 'object' && i !== null)
      .map((i) => ({ name: typeof i.name === 'string' ? i.name : '', referredAt: typeof i.referredAt === 'string' ? i.referredAt : '' })),
  };
}

export function createReferralService(v2: Api) {
  return {
    async getReferralLink(org: number | string): Promise<ReferralLink> {
      const answer = await v2.get<{ url?: unknown } | null>(`/organizations/${org}/referral`);
      if (typeof answer?.url !== 'string' || answer.url === '') throw new Error('No referral link in the answer');
      return { url: answer.url };
    },
    async getReferrals(org: number | string): Promise<ReferralSummary> {
      return summaryFrom(await v2.get(`/organizations/${org}/referrals`));
    },
  };
}

export type ReferralServiceApi = ReturnType<typeof createReferralService>;

export const ReferralService: ReferralServiceApi = createReferralService(apiV2);
