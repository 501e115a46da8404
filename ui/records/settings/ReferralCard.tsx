// The settings page's referral card: the link, copying, sharing and the joined-clinics row.
import { useEffect, useMemo, useRef, useState } from 'react';
import { AppButton, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useReferrals } from './useReferrals';

export const SHARE_TEXT = 'We use Velmora for HRV scans and readiness scores. Set up your clinic with this link:';
export const COPIED_MS = 2000;

interface AndroidBridge {
  share?: (title: string, text: string) => void;
}

const androidBridge = (): AndroidBridge | undefined => (window as unknown as { VelmoraAndroid?: AndroidBridge }).VelmoraAndroid;

/** "clinic has" for one, else "clinics have". */
export function joinedLine(count: number): string {
  if (count === 0) return 'No clinics have joined with your link yet';
  return `${count} ${count === 1 ? 'clinic has' : 'clinics have'} joined with your link`;
}

export function shareTitle(organizationName: string): string {
  return organizationName ? `${organizationName} invited you to Velmora` : "You've been invited to Velmora";
}

export function ReferralCard({ onOpenReferrals }: { onOpenReferrals(): void }) {
  const { name } = useCurrentOrganization();
  const { url, linkFailed, summary } = useReferrals({ link: true });
  const toast = useToast();
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const answerScope = usePageScope();
  // Decided once when the card opens.
  const canShare = useMemo(() => typeof androidBridge()?.share === 'function' || typeof navigator.share === 'function', []);

  useEffect(() => () => {
    if (copiedTimer.current) clearTimeout(copiedTimer.current);
  }, []);

  const copy = async () => {
    if (!url) return;
    const scope = answerScope();
    try {
      await navigator.clipboard.writeText(url);
      // The card gone meanwhile: no "Copied" and no timer left behind.
      if (!scope.holds()) return;
      setCopied(true);
      // A second press while "Copied" shows keeps the first press's timer.
      if (!copiedTimer.current) {
        copiedTimer.current = setTimeout(() => {
          copiedTimer.current = null;
          setCopied(false);
        }, COPIED_MS);
      }
    } catch {
      if (scope.holds()) toast.error('Could not copy. Select the link and copy it.');
    }
  };

  const share = async () => {
    if (!url) return;
    const title = shareTitle(name);
    const scope = answerScope();
    try {
      const bridge = androidBridge();
      if (typeof bridge?.share === 'function') bridge.share(title, `${SHARE_TEXT} ${url}`);
      else await navigator.share({ title, text: SHARE_TEXT, url });
    } catch (error) {
      if (scope.holds() && !(error instanceof Error && error.name === 'AbortError')) toast.error('Could not open sharing. Copy the link instead.');
    }
  };

  return (
    <section className="admin-card" aria-label="Refer a clinic">
      <h2 className="admin-card-title">Refer a clinic</h2>
      <p className="admin-card-line">Share this link with another clinic. When they sign up with it, we know you sent them.</p>
      {linkFailed ? (
        <p className="admin-card-line">The referral link could not be loaded. Try again later.</p>
      ) : (
        <>
          <input className="p-inputtext form-field-control admin-mono" aria-label="Referral link" readOnly value={url ?? 'Loading…'} onFocus={(e) => e.currentTarget.select()} />
          <div className="admin-buttons">
            <AppButton severity="secondary" icon={copied ? 'pi pi-check' : 'pi pi-copy'} disabled={!url} onClick={() => void copy()}>
              {copied ? 'Copied' : 'Copy link'}
            </AppButton>
            {canShare ? (
              <AppButton icon="pi pi-share-alt" disabled={!url} onClick={() => void share()}>
                Share
              </AppButton>
            ) : null}
          </div>
        </>
      )}
      {summary ? (
        <button type="button" className="admin-choice" onClick={onOpenReferrals}>
          <span className="admin-person">
            <i className="pi pi-building" aria-hidden="true" />
            <span>{joinedLine(summary.count)}</span>
          </span>
          <span>
            My Referrals <i className="pi pi-chevron-right" aria-hidden="true" />
          </span>
        </button>
      ) : null}
    </section>
  );
}
