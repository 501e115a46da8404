// Posting a scan body for its patient and clinic, one request at a time; a failure keeps the body for a resend.
import { useCallback, useRef, useState } from 'react';
import { useToast } from '../../frame/kit';
import { clearKeptScan, keepScan, type KeptScan } from '../../frame/store/keptScanSlice';
import { useAppDispatch } from '../../frame/store/storeHooks';
import { readLenientNumber, useRecordServices } from '../../records';
import type { ScanSubmission } from '../hrv/scanSubmission';
import { errorText } from './errorText';
import { healthIndexes, type HealthIndex } from './healthIndexes';
import type { OverlayStage } from './ScanOverlay';

/** The overlay turns from "uploading" to "analyzing" when the answer takes longer than this. */
export const ANALYZING_AFTER_MS = 1500;

export interface UploadOutcome {
  score: number | null;
  reportId: number | null;
  health: HealthIndex[];
}

export function useKeptScanUpload() {
  const { reports } = useRecordServices();
  const dispatch = useAppDispatch();
  const toast = useToast();
  const [stage, setStage] = useState<OverlayStage | null>(null);
  const [outcome, setOutcome] = useState<UploadOutcome | null>(null);
  const [sending, setSending] = useState(false);
  const inFlight = useRef(false);

  const send = useCallback(
    async (scan: KeptScan): Promise<void> => {
      // No idempotency key exists: a second request could make a second record.
      if (inFlight.current) return;
      inFlight.current = true;
      setSending(true);
      setOutcome(null);
      setStage('uploading');
      const analyzing = setTimeout(() => setStage((s) => (s === 'uploading' ? 'analyzing' : s)), ANALYZING_AFTER_MS);
      try {
        const session = await reports.submitScan(scan.patientId, scan.body as unknown as ScanSubmission, scan.organizationId);
        clearTimeout(analyzing);
        dispatch(clearKeptScan());
        const insights = session?.aiInsights ?? session?.ai_insights ?? null;
        setOutcome({
          score: readLenientNumber(insights?.vyqScore) ?? null,
          reportId: typeof session?.id === 'number' ? session.id : null,
          health: healthIndexes(insights?.metrics),
        });
        setStage('completed');
      } catch (error) {
        clearTimeout(analyzing);
        setStage(null);
        toast.error(errorText(error));
        dispatch(keepScan(scan));
      } finally {
        inFlight.current = false;
        setSending(false);
      }
    },
    [reports, dispatch, toast],
  );

  const reset = useCallback(() => {
    setOutcome(null);
  }, []);

  return { stage, outcome, sending, send, reset };
}
