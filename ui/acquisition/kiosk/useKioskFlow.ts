// The kiosk's self-service flow: phone lookup, birthday check, tags, countdown, the 90-second scan,
// its upload and the feedback, as one state machine over the page's timers.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useStore } from 'react-redux';
import { readKeyboard, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import type { Patient } from '../../frame/domain';
import type { RootState } from '../../frame/store/stateStore';
import { useRecordServices } from '../../records';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import { type LiveUpdate, buildScanSubmission } from '../../signal';
import { useScanEngine } from '../monitor/useScanEngine';
import { createChime } from './chime';
import { checkBirthday, KIOSK, KioskTexts, sortByName, uploadErrorText, type KioskStep } from './kioskRules';

export interface BirthdayCheckState {
  candidates: Patient[];
  date: Date | null;
  error: string;
  firstName: string;
  askFirstName: boolean;
}

export interface KioskFlowOptions {
  /** Plays the success chime; replaceable in tests. */
  chime?: () => void;
}

/** The flow's one chime: made on its first use, closed when the page goes. */
function usePageChime(replacement?: () => void): () => void {
  const chime = useRef<ReturnType<typeof createChime> | null>(null);
  useEffect(
    () => () => {
      chime.current?.close();
      chime.current = null;
    },
    [],
  );
  return replacement ?? (() => (chime.current ??= createChime()).play());
}

export function useKioskFlow(options: KioskFlowOptions = {}) {
  const store = useStore<RootState>();
  const toast = useToast();
  const link = useBluetoothLink();
  const { patients: patientService, reports } = useRecordServices();
  const chime = usePageChime(options.chime);
  const answerScope = usePageScope();

  const [step, setStepState] = useState<KioskStep>('welcome');
  const [digits, setDigits] = useState('');
  const [phoneError, setPhoneError] = useState('');
  const [lookupRunning, setLookupRunning] = useState(false);
  const [patient, setPatientState] = useState<Patient | null>(null);
  const [check, setCheck] = useState<BirthdayCheckState | null>(null);
  const [tags, setTagsState] = useState<readonly string[]>([]);
  const [live, setLive] = useState<LiveUpdate | null>(null);
  const [reportId, setReportId] = useState<number | string | null>(null);
  const [insights, setInsights] = useState<Record<string, unknown> | null>(null);
  const [feedback, setFeedback] = useState<number | null>(null);
  const [countdown, setCountdown] = useState(0);

  // Timers set up renders ago read these.
  const patientRef = useRef<Patient | null>(null);
  const tagsRef = useRef<readonly string[]>([]);
  const lookupRef = useRef(false);
  const stopped = useRef(false);
  const runId = useRef(0);
  const countdownTimer = useRef<ReturnType<typeof setInterval> | null>(null);
  const analyzingTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const setPatient = (next: Patient | null) => {
    patientRef.current = next;
    setPatientState(next);
  };
  const setTags = (next: readonly string[]) => {
    tagsRef.current = next;
    setTagsState(next);
  };
  /** The welcome screen is for the next person: nothing of the last one stays (number, name, tags). */
  const setStep = useCallback((next: KioskStep) => {
    if (next === 'welcome') {
      setDigits('');
      setPhoneError('');
      patientRef.current = null;
      setPatientState(null);
      setCheck(null);
      tagsRef.current = [];
      setTagsState([]);
    }
    setStepState(next);
  }, []);

  // Leaving the page ends the engine, its tick and the sensor's stream (useScanEngine).
  const scan = useScanEngine(
    {
      targetBeats: KIOSK.targetBeats,
      maxDurationSec: KIOSK.maxDurationSec,
      onLiveUpdate: setLive,
      onAbort: (reason) => {
        stopped.current = true;
        toast.error(reason || KioskTexts.aborted);
        void scan.closeStream();
        setStep('identify');
      },
    },
    link,
  );

  const clearCountdown = () => {
    if (countdownTimer.current !== null) clearInterval(countdownTimer.current);
    countdownTimer.current = null;
  };
  const clearAnalyzing = () => {
    if (analyzingTimer.current !== null) clearTimeout(analyzingTimer.current);
    analyzingTimer.current = null;
  };
  useEffect(
    () => () => {
      stopped.current = true;
      clearCountdown();
      clearAnalyzing();
    },
    [],
  );

  const showPhoneError = (text: string) => {
    setPhoneError(text);
    if (readKeyboard().height > 0) toast.error(text);
  };

  const lookup = async (entry: string) => {
    if (lookupRef.current) return;
    if (entry.length < KIOSK.minLookupDigits) {
      showPhoneError(KioskTexts.invalidPhone);
      return;
    }
    setPhoneError('');
    lookupRef.current = true;
    setLookupRunning(true);
    const scope = answerScope();
    let found: Patient[] = [];
    try {
      const organizationId = store.getState().auth.organization.id;
      found = sortByName(await patientService.getPatientsByPhone(entry, organizationId as number));
    } catch {
      // A failed lookup reads as no match: the patient is sent to staff either way.
      found = [];
    } finally {
      lookupRef.current = false;
    }
    if (!scope.holds()) return;
    setLookupRunning(false);
    if (found.length === 0) showPhoneError(KioskTexts.notFound);
    else if (found.length === 1) {
      setPatient(found[0]);
      setStep('context');
    } else setCheck({ candidates: found, date: null, error: '', firstName: '', askFirstName: false });
  };

  const typeDigits = (entry: string) => {
    setDigits(entry);
    if (entry.length === KIOSK.maxPhoneDigits && digits.length < KIOSK.maxPhoneDigits) void lookup(entry);
  };

  const confirmBirthday = () => {
    if (!check) return;
    const outcome = checkBirthday(check.candidates, check.date, check.firstName);
    if (outcome.kind === 'match') {
      setCheck(null);
      setPatient(outcome.patient);
      setStep('context');
    } else if (outcome.kind === 'askFirstName') setCheck({ ...check, askFirstName: true, error: '' });
    else setCheck({ ...check, error: outcome.kind === 'noDate' ? KioskTexts.noDate : KioskTexts.notVerified });
  };

  const upload = async () => {
    const result = scan.engine.getResult();
    const chosen = patientRef.current;
    if (!result || !chosen || chosen.id === null) {
      setStep('identify');
      return;
    }
    setStep('uploading');
    clearAnalyzing();
    analyzingTimer.current = setTimeout(() => {
      analyzingTimer.current = null;
      setStepState((s) => (s === 'uploading' ? 'analyzing' : s));
    }, KIOSK.analyzingAfterMs);
    const state = store.getState();
    const body = buildScanSubmission({
      result,
      deviceName: state.device.device?.name ?? '',
      deviceModel: KIOSK.deviceModel,
      now: new Date(),
      tags: tagsRef.current,
      kioskMode: true,
    });
    const scope = answerScope();
    try {
      const session = await reports.submitScan(chosen.id, body, state.auth.organization.id as number);
      clearAnalyzing();
      if (!scope.holds()) return;
      const analysis = (session?.aiInsights ?? session?.ai_insights ?? null) as Record<string, unknown> | null;
      if (analysis?.isValidScan === false) {
        toast.error(KioskTexts.invalidScan);
        setStep('welcome');
        return;
      }
      setReportId((session?.id as number | string | undefined) ?? null);
      setInsights(analysis);
      chime();
      setStep('result');
    } catch (error) {
      clearAnalyzing();
      if (!scope.holds()) return;
      const text = uploadErrorText(error);
      toast.error(text);
      setStep(text.includes(KioskTexts.invalidMarker) ? 'welcome' : 'identify');
    }
  };

  const beginScan = async () => {
    const run = ++runId.current;
    setLive(null);
    stopped.current = false;
    scan.startEngine();
    const device = store.getState().device.device;
    if (device?.type !== 'bluetooth') {
      scan.engine.stop();
      setStep('identify');
      return;
    }
    try {
      await scan.openStream(() => undefined);
    } catch {
      // No packets follow; the engine's calibration limit ends the attempt.
    }
    // Reset while subscribing: the reset closed the stream (and closes one that comes up late).
    if (run !== runId.current || stopped.current) return;
    scan.engine.markConnected();
    scan.startTicks(() => {
      void scan.closeStream();
      if (!stopped.current) void upload();
    });
  };

  const reset = useCallback(() => {
    stopped.current = true;
    runId.current++;
    clearCountdown();
    scan.engine.stop();
    scan.stopTicks();
    void scan.closeStream();
    setDigits('');
    setPhoneError('');
    setPatient(null);
    setCheck(null);
    setReportId(null);
    setInsights(null);
    setTags([]);
    setFeedback(null);
    setLive(null);
    setCountdown(0);
    setStep('welcome');
  }, [scan, setStep]);

  const startCountdown = () => {
    clearCountdown();
    let left: number = KIOSK.countdownFrom;
    setCountdown(left);
    setStep('countdown');
    countdownTimer.current = setInterval(() => {
      if (left === 1) {
        clearCountdown();
        setStep('scanning');
        void beginScan();
        return;
      }
      left -= 1;
      setCountdown(left);
    }, KIOSK.countdownStepMs);
  };

  const toggleTag = (tag: string) => setTags(tagsRef.current.includes(tag) ? tagsRef.current.filter((t) => t !== tag) : [...tagsRef.current, tag]);

  const submitFeedback = (answer: number) => {
    const organizationId = store.getState().auth.organization.id;
    if (reportId !== null) void reports.submitFeedback(reportId, answer, organizationId as number).catch(() => undefined);
    reset();
  };

  return {
    step,
    digits,
    phoneError,
    lookupRunning,
    patient,
    check,
    tags,
    live,
    reportId,
    insights,
    feedback,
    countdown,
    /** "Get My Score": on to the phone number. */
    identify: () => setStep('identify'),
    /** "← Back": the digits go, the welcome screen returns. */
    backToWelcome: () => {
      setDigits('');
      setStep('welcome');
    },
    typeDigits,
    lookup: () => void lookup(digits),
    setCheck,
    confirmBirthday,
    cancelBirthday: () => setCheck(null),
    toggleTag,
    /** "Not me! Go back.": the patient and digits go, the tags stay. */
    notMe: () => {
      setPatient(null);
      setDigits('');
      setStep('identify');
    },
    startCountdown,
    reset,
    chooseFeedback: setFeedback,
    submitFeedback,
  };
}

export type KioskFlow = ReturnType<typeof useKioskFlow>;
