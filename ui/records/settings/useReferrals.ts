// The referral link and summary of the current clinic, read again whenever the clinic changes.
import { useEffect, useState } from 'react';
import { usePageScope } from '../../frame/scope';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useAdminServices } from '../common/AdminServices';
import type { ReferralSummary } from './referralService';

export interface ReferralState {
  url: string | null;
  linkFailed: boolean;
  summary: ReferralSummary | null;
  summaryFailed: boolean;
  loading: boolean;
}

const blank: ReferralState = { url: null, linkFailed: false, summary: null, summaryFailed: false, loading: false };

export function useReferrals({ link }: { link: boolean }): ReferralState {
  const { id: orgId } = useCurrentOrganization();
  const { referrals } = useAdminServices();
  const [state, setState] = useState<ReferralState>({ ...blank, loading: orgId !== null });
  const answerScope = usePageScope();

  useEffect(() => {
    setState({ ...blank, loading: orgId !== null });
    if (orgId === null) return undefined;
    const scope = answerScope();
    const update = (changes: Partial<ReferralState>) => scope.holds() && setState((s) => ({ ...s, ...changes }));
    if (link) {
      referrals.getReferralLink(orgId).then(
        ({ url }) => update({ url }),
        () => update({ linkFailed: true }),
      );
    }
    referrals.getReferrals(orgId).then(
      (summary) => update({ summary, loading: false }),
      () => update({ summaryFailed: true, loading: false }),
    );
    return scope.end;
  }, [orgId, referrals, link, answerScope]);

  return state;
}
