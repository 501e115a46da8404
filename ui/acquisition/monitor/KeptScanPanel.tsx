// The card of a scan that could not be uploaded: send it again or discard it.
import { AppButton } from '../../frame/kit';
import type { KeptScan } from '../../frame/store/keptScanSlice';

export interface KeptScanPanelProps {
  kept: KeptScan;
  title: string;
  sending: boolean;
  /** A scan runs or counts down: the kept one waits. */
  busy: boolean;
  onResend: () => void;
  onDiscard: () => void;
}

export function KeptScanPanel({ kept, title, sending, busy, onResend, onDiscard }: KeptScanPanelProps) {
  return (
    <section className="monitor-card monitor-kept" aria-label={title}>
      <h2>{title}</h2>
      <p className="monitor-card-sub">
        The scan for {kept.patientName || 'this patient'} could not be uploaded. Send it again or discard it.
      </p>
      <div style={{ display: 'flex', gap: 8 }}>
        <AppButton onClick={onResend} loading={sending} disabled={busy}>
          Resend scan
        </AppButton>
        <AppButton severity="secondary" onClick={onDiscard} disabled={sending}>
          Discard scan
        </AppButton>
      </div>
    </section>
  );
}
