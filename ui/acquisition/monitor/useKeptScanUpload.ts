// Posting a scan body for its patient and clinic, one request at a time; a failure keeps the body for a resend.
import { useCallback, useState } from 'react';
import { useStore } from 'react-redux';
import { useToast } from '../../frame/kit';
import { clearKeptScan, keepScan, setScanSending, type KeptScan } from '../../frame/store/keptScanSlice';
import type { RootState } from '../../frame/store/stateStore';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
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
  const store = useStore<RootState>();
  const toast = useToast();
  const [stage, setStage] = useState<OverlayStage | null>(null);
  const [outcome, setOutcome] = useState<UploadOutcome | null>(null);
  const sending = useAppSelector((s) => s.keptScan.sending);

  const send = useCallback(
    async (scan: KeptScan): Promise<void> => {
      // No idempotency key exists: a second request could make a second record. The flag lives in
      // the store, so a visit of the page after leaving one mid-request sees it too.
      if (store.getState().keptScan.sending) return;
      dispatch(setScanSending(true));
      const clearings = store.getState().keptScan.clearings;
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
        // A failure that signed the user out (or came after a sign-out) leaves nothing behind.
        if (store.getState().keptScan.clearings === clearings) dispatch(keepScan(scan));
      } finally {
        dispatch(setScanSending(false));
      }
    },
    [reports, dispatch, store, toast],
  );

  const reset = useCallback(() => {
    setOutcome(null);
  }, []);

  return { stage, outcome, sending, send, reset };
}
