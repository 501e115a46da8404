// The monitor's scan from Start to its end: the countdown, the engine run on the chosen sensor,
// the live figures, stopping by hand or on losing the sensor, and the finished body handed to
// the upload, for the patient and clinic it was started for.
import { useEffect, useRef, useState } from 'react';
import { useStore } from 'react-redux';
import { useMessageDialog, useToast } from '../../frame/kit';
import { effectiveScanDuration } from '../../frame/domain';
import { usePageScope } from '../../frame/scope';
import { clearKeptScan, keepScan, type KeptScan } from '../../frame/store/keptScanSlice';
import type { RootState } from '../../frame/store/stateStore';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { type LiveUpdate, buildScanSubmission, deviceModelFor, type DeviceModel } from '../../signal';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import { nextDynamics, type DynamicsPoint } from './monitorFigures';
import { MonitorTexts } from './monitorTexts';
import { useCountdown } from './useCountdown';
import type { KeptScanUpload } from './useKeptScanUpload';
import { useScanEngine, type ScanLimits } from './useScanEngine';

const COUNTDOWN_SECONDS = 5;

/** The engine's limits for a mode: 300 beats, within 90 s ("Now") or 600 s ("Core"). */
const limitsFor = (mode: DeviceModel): ScanLimits => ({ targetBeats: 300, maxDurationSec: mode === 'Now' ? 90 : 600 });

interface Dynamics {
  series: readonly DynamicsPoint[];
  lastSecond: number;
}
const noDynamics: Dynamics = { series: [], lastSecond: 0 };

export interface ScanForm {
  description: string;
  tags: readonly string[];
}

/** `modeNow`: the mode the user's setting gives now; `form`: the description and tags as they are now. */
export function useMonitorScan(modeNow: DeviceModel, form: ScanForm, upload: KeptScanUpload) {
  const toast = useToast();
  const messages = useMessageDialog();
  const dispatch = useAppDispatch();
  const store = useStore<RootState>();
  const link = useBluetoothLink();
  const device = useAppSelector((s) => s.device.device);

  const [scanActive, setScanActive] = useState(false);
  const { left: countdown, start: runCountdown, cancel: cancelCountdown } = useCountdown();
  const [live, setLive] = useState<LiveUpdate | null>(null);
  const [dynamics, setDynamics] = useState<Dynamics>(noDynamics);

  // The scan's end runs from timers set up renders ago; it reads the form as it is now.
  const formNow = useRef(form);
  formNow.current = form;
  const stoppedByUser = useRef(false);
  const scanActiveRef = useRef(false);
  const runId = useRef(0);
  // Taken at scan start: the device may be gone by the time the body is built.
  const scanDevice = useRef<{ id: string; name: string; type: string } | null>(null);
  // Taken at Start: the scan's mode, and whom it is for (the patient, the clinic, the user).
  const scanMode = useRef<DeviceModel>(modeNow);
  const scanFor = useRef<{ patientId: number | string; patientName: string; organizationId: number | string; userId: number | string | null } | null>(null);
  const answerScope = usePageScope();

  const scan = useScanEngine(
    {
      ...limitsFor(modeNow),
      onLiveUpdate: (update) => {
        setLive(update);
        setDynamics((d) => nextDynamics(d.series, d.lastSecond, update));
      },
      onAbort: (reason) => toast.error(`Scan aborted: ${reason}`),
    },
    link,
  );
  // While a scan runs (or counts down) the screen follows the mode it was started in.
  const mode = scanActive || countdown > 0 ? scanMode.current : modeNow;

  const markActive = (active: boolean) => {
    scanActiveRef.current = active;
    setScanActive(active);
  };

  const clearFigures = () => {
    setLive(null);
    setDynamics(noDynamics);
    upload.reset();
  };

  const finishScan = () => {
    void scan.closeStream();
    if (stoppedByUser.current) return;
    markActive(false);
    const result = scan.engine.getResult();
    const asked = scanFor.current;
    if (!result || !asked) return;
    // Built once: a resend posts exactly this body.
    const body = buildScanSubmission({
      result,
      deviceName: scanDevice.current?.name ?? '',
      deviceModel: scanMode.current,
      now: new Date(),
      description: formNow.current.description,
      tags: formNow.current.tags,
    });
    const finished: KeptScan = { ...asked, body: body as unknown as Record<string, unknown>, keptAt: new Date().toISOString() };
    // The scan is for whom it was started; when that patient or clinic is no longer chosen it is
    // kept (as after a failed upload) rather than posted for someone else, or lost.
    const state = store.getState();
    const gone =
      state.auth.organization.id !== asked.organizationId
        ? MonitorTexts.keptClinicGone
        : state.device.patient.id !== asked.patientId
          ? MonitorTexts.keptPatientGone
          : null;
    if (gone) {
      dispatch(keepScan(finished));
      toast.warning(gone);
      return;
    }
    void upload.send(finished);
  };

  const beginScan = async () => {
    const run = ++runId.current;
    markActive(true);
    scan.startEngine(limitsFor(scanMode.current));
    const selected = store.getState().device.device;
    scanDevice.current = selected ? { ...selected } : null;
    if (selected?.type !== 'bluetooth') {
      toast.error(MonitorTexts.noMonitor);
      markActive(false);
      scan.engine.stop();
      return;
    }
    const scope = answerScope();
    await scan.openStream((message) => toast.error(message));
    // Stopped, aborted, replaced or left while subscribing.
    if (run !== runId.current || !scanActiveRef.current || !scope.holds()) return;
    scan.engine.markConnected();
    scan.startTicks(finishScan);
  };

  const startCountdown = () => {
    stoppedByUser.current = false;
    const state = store.getState();
    const chosen = state.device.patient;
    scanMode.current = deviceModelFor(effectiveScanDuration(state.auth.hrSessionDuration, state.auth.user));
    scanFor.current =
      chosen.id === null || state.auth.organization.id === null || state.auth.organization.id === undefined
        ? null
        : { patientId: chosen.id, patientName: chosen.full_name, organizationId: state.auth.organization.id, userId: state.auth.user.id ?? null };
    clearFigures();
    runCountdown(COUNTDOWN_SECONDS, () => void beginScan());
  };

  const start = () => {
    // One upload at a time: a scan ending while a resend is on its way would have nowhere to go.
    if (scanActiveRef.current || countdown > 0 || store.getState().keptScan.sending) return;
    if (store.getState().device.patient.id === null) {
      toast.warning(MonitorTexts.noPatient);
      return;
    }
    if (store.getState().keptScan.scan) {
      messages.open({
        type: 'warning',
        title: MonitorTexts.discardTitle,
        message: MonitorTexts.replaceMessage,
        buttons: [
          { label: 'Cancel', severity: 'secondary' },
          {
            label: 'Discard and start',
            severity: 'danger',
            onClick: () => {
              dispatch(clearKeptScan());
              startCountdown();
            },
          },
        ],
      });
      return;
    }
    startCountdown();
  };

  const stop = () => {
    stoppedByUser.current = true;
    runId.current++;
    scan.engine.stop();
    scan.stopTicks();
    void scan.closeStream();
    toast.warning(MonitorTexts.stopped);
    markActive(false);
    clearFigures();
  };

  // The sensor going away or changing mid-scan ends the scan; its partial result is not uploaded.
  // (Leaving the page mid-scan ends the engine, its tick and the stream in useScanEngine.)
  useEffect(() => {
    if (!scanActiveRef.current || !scan.engine.isScanning() || !scanDevice.current) return;
    if (device?.id === scanDevice.current.id) return;
    stoppedByUser.current = true;
    runId.current++;
    scan.stopTicks();
    scan.engine.stop();
    void scan.closeStream();
    toast.error(`Scan aborted: ${MonitorTexts.sensorLost}`);
    markActive(false);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a change of the connected sensor ends the scan; the refs and handlers read current values
  }, [device?.id]);

  return { scanActive, countdown, cancelCountdown, live, dynamics, mode, start, stop };
}
