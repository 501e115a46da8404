// Posting a scan body for its patient and clinic, one request at a time; a failure keeps the body for a resend.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useStore } from 'react-redux';
import { useToast } from '../../frame/kit';
import { sessionScope, usePageScope } from '../../frame/scope';
import { clearKeptScan, keepScan, setScanSending, type KeptScan } from '../../frame/store/keptScanSlice';
import type { RootState } from '../../frame/store/stateStore';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { readLenientNumber, useRecordServices } from '../../records';
import type { ScanSubmission } from '../../signal';
import { errorText } from './errorText';
import { healthIndexes, type HealthIndex } from './healthIndexes';
import type { OverlayStage } from './ScanOverlay';

/** The overlay turns from "uploading" to "analyzing" when the answer takes longer than this. */
export const ANALYZING_AFTER_MS = 1500;

/** The service took the scan but named no report to open. */
export const NO_REPORT_TEXT = 'The scan was uploaded, but no report came back to open. Find it on the Reports page.';

export interface UploadOutcome {
  score: number | null;
  reportId: number;
  health: HealthIndex[];
}

export function useKeptScanUpload() {
  const { reports } = useRecordServices();
  const dispatch = useAppDispatch();
  const store = useStore<RootState>();
  const toast = useToast();
  const answerScope = usePageScope();
  const [stage, setStage] = useState<OverlayStage | null>(null);
  const [outcome, setOutcome] = useState<UploadOutcome | null>(null);
  const sending = useAppSelector((s) => s.keptScan.sending);
  const analyzing = useRef<ReturnType<typeof setTimeout> | null>(null);
  const stopAnalyzing = () => {
    if (analyzing.current !== null) clearTimeout(analyzing.current);
    analyzing.current = null;
  };
  useEffect(() => stopAnalyzing, []);

  const send = useCallback(
    async (scan: KeptScan): Promise<void> => {
      // No idempotency key exists: a second request could make a second record. The flag lives in
      // the store, so a visit of the page after leaving one mid-request sees it too.
      if (store.getState().keptScan.sending) return;
      dispatch(setScanSending(true));
      // The screen answers to this page; what is kept answers to the session (the scan names its
      // own patient, clinic and user, so a page left meanwhile still keeps it).
      const page = answerScope();
      const session = sessionScope();
      setOutcome(null);
      setStage('uploading');
      stopAnalyzing();
      analyzing.current = setTimeout(() => setStage((s) => (s === 'uploading' ? 'analyzing' : s)), ANALYZING_AFTER_MS);
      try {
        const answer = await reports.submitScan(scan.patientId, scan.body as unknown as ScanSubmission, scan.organizationId);
        stopAnalyzing();
        // The service has the scan: it is never kept for a second upload.
        if (session.holds()) dispatch(clearKeptScan());
        if (!page.holds()) return;
        const insights = answer?.aiInsights ?? answer?.ai_insights ?? null;
        const reportId = readLenientNumber(answer?.id);
        if (reportId === undefined) {
          setStage(null);
          toast.warning(NO_REPORT_TEXT);
          return;
        }
        setOutcome({ score: readLenientNumber(insights?.vyqScore) ?? null, reportId, health: healthIndexes(insights?.metrics) });
        setStage('completed');
      } catch (error) {
        stopAnalyzing();
        // A failure that signed the user out (or came after a sign-out) leaves nothing behind.
        if (session.holds()) dispatch(keepScan(scan));
        if (!page.holds()) return;
        setStage(null);
        toast.error(errorText(error));
      } finally {
        dispatch(setScanSending(false));
      }
    },
    [reports, dispatch, store, toast, answerScope],
  );

  const reset = useCallback(() => {
    setOutcome(null);
  }, []);

  return { stage, outcome, sending, send, reset };
}

/** What the monitor's scan hands its finished body to. */
export type KeptScanUpload = ReturnType<typeof useKeptScanUpload>;
