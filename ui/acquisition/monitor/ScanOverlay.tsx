// The full-window layer through upload and analysis of a scan, ending with the score and "View Report".
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { AppButton, ReadinessGauge, useScreenStack } from '../../frame/kit';
import { ReportDetails } from '../../records';
import './monitor.css';

export type OverlayStage = 'uploading' | 'analyzing' | 'completed';

export const OVERLAY_STAGES: Record<OverlayStage, { title: string; text: string; accent: string; percent: number; chip: string }> = {
  uploading: { title: 'Uploading Data', text: 'Securely transmitting heart rate data to the server...', accent: 'cyan', percent: 40, chip: 'Uploading' },
  analyzing: {
    title: 'Analyzing Readiness',
    text: 'Our AI model is processing your HRV and ECG patterns to determine your readiness...',
    accent: 'violet',
    percent: 75,
    chip: 'Analyzing',
  },
  completed: { title: 'Readiness Complete', text: 'Your readiness score is ready.', accent: 'emerald', percent: 100, chip: 'Completed' },
};

const ORDER: OverlayStage[] = ['uploading', 'analyzing', 'completed'];

export interface ScanOverlayProps {
  stage: OverlayStage | null;
  score?: number | null;
  reportId?: number | null;
}

export function ScanOverlay({ stage, score, reportId }: ScanOverlayProps) {
  const stack = useScreenStack();
  const [dialogId, setDialogId] = useState<number | null>(null);
  if (!stage) return null;
  const shown = OVERLAY_STAGES[stage];

  const viewReport = () => {
    if (reportId === null || reportId === undefined) return;
    if (stack) {
      stack.push({ key: `report-${reportId}`, node: <ReportDetails reportId={reportId} asScreen onClose={() => stack.pop()} /> });
    } else {
      setDialogId(reportId);
    }
  };

  return createPortal(
    <div className={`scan-overlay scan-overlay-${shown.accent}`} role="dialog" aria-modal="true" aria-label={shown.title} data-testid="scan-overlay">
      <div className="scan-overlay-card">
        <div className={`scan-overlay-animation scan-overlay-animation-${stage}`} aria-hidden="true" />
        <h2>{shown.title}</h2>
        <p>{shown.text}</p>
        <div className="scan-overlay-bar" role="progressbar" aria-valuenow={shown.percent} aria-valuemin={0} aria-valuemax={100}>
          <div className="scan-overlay-bar-fill" style={{ width: `${shown.percent}%` }} />
        </div>
        <div className="scan-overlay-chips">
          {ORDER.map((s) => (
            <span key={s} className={`scan-overlay-chip${s === stage ? ' scan-overlay-chip-current' : ''}`} aria-current={s === stage ? 'step' : undefined}>
              {OVERLAY_STAGES[s].chip}
            </span>
          ))}
        </div>
        {stage === 'completed' && (
          <>
            <ReadinessGauge to={Math.max(0, score ?? 0)} min={0} size="sm" />
            <AppButton onClick={viewReport} disabled={reportId === null || reportId === undefined}>
              View Report
            </AppButton>
          </>
        )}
      </div>
      {dialogId !== null && <ReportDetails reportId={dialogId} onClose={() => setDialogId(null)} />}
    </div>,
    document.body,
  );
}
