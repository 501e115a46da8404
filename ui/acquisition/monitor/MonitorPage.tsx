// "/monitor": a live scan for the chosen patient, its upload, and the answer's score and indexes.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useStore } from 'react-redux';
import { AppButton, FormField, TabBarSpacer, useMessageDialog, useToast } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { usePageScope } from '../../frame/scope';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { selectChosenPatient, setPatient } from '../../frame/store/deviceSlice';
import { clearKeptScan, keepScan, type KeptScan } from '../../frame/store/keptScanSlice';
import { effectiveScanDuration, type Patient } from '../../frame/domain';
import type { RootState } from '../../frame/store/stateStore';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { useRecordServices } from '../../records';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import { BluetoothDevicesDialog } from '../devices/BluetoothDevicesDialog';
import { type LiveUpdate, buildScanSubmission, deviceModelFor, type DeviceModel } from '../../signal';
import { LiveEcgSweep } from '../sweep/LiveEcgSweep';
import { HealthIndexRings } from './HealthIndexRings';
import { DynamicsCard, RhythmogramCard } from './MonitorCharts';
import { clockText, figureText, nextDynamics, progressPercent, rhythmogramPoints, shownRate, type DynamicsPoint } from './monitorFigures';
import { MonitorSheet } from './MonitorSheet';
import { PatientPicker } from './PatientPicker';
import { ScanOverlay } from './ScanOverlay';
import { TagsField } from './TagsField';
import { useKeptScanUpload } from './useKeptScanUpload';
import { useScanEngine, type ScanLimits } from './useScanEngine';
import './monitor.css';

export const MonitorTexts = {
  noPatient: 'Please select a patient',
  noMonitor: 'Connect a monitor before starting a scan.',
  stopped: 'Scan has been stopped, no results will be submitted',
  patientsFailed: 'Error Fetching Patients',
  sensorLost: 'Sensor disconnected during scan',
  keptTitle: 'Scan not uploaded',
  discardTitle: 'Discard this scan?',
  discardMessage: 'The scan that could not be uploaded will be lost.',
  replaceMessage: 'Starting a new scan discards the scan that could not be uploaded.',
  keptPatientGone: 'The patient chosen for this scan is no longer selected, so the scan was not uploaded. Send it again or discard it.',
  keptClinicGone: 'The clinic changed during the scan, so the scan was not uploaded. Send it again or discard it in that clinic.',
} as const;

const COUNTDOWN_SECONDS = 5;

/** The engine's limits for a mode: 300 beats, within 90 s ("Now") or 600 s ("Core"). */
const limitsFor = (mode: DeviceModel): ScanLimits => ({ targetBeats: 300, maxDurationSec: mode === 'Now' ? 90 : 600 });

interface Dynamics {
  series: readonly DynamicsPoint[];
  lastSecond: number;
}
const noDynamics: Dynamics = { series: [], lastSecond: 0 };

export function MonitorPage() {
  const toast = useToast();
  const messages = useMessageDialog();
  const navigate = useNavigate();
  const dispatch = useAppDispatch();
  const store = useStore<RootState>();
  const { patients: patientService } = useRecordServices();
  const { isDesktopOS, isMobile } = useLayoutMode();
  const link = useBluetoothLink();

  const device = useAppSelector((s) => s.device.device);
  const status = useAppSelector((s) => s.device.status);
  const patient = useAppSelector(selectChosenPatient);
  const organizationId = useAppSelector((s) => s.auth.organization.id);
  const setting = useAppSelector((s) => s.auth.hrSessionDuration);
  const user = useAppSelector((s) => s.auth.user);
  // A scan kept for another user or clinic is not this page's to show.
  const kept = useAppSelector((s) => {
    const scan = s.keptScan.scan;
    return scan && scan.organizationId === s.auth.organization.id && scan.userId === (s.auth.user.id ?? null) ? scan : null;
  });
  const modeNow = deviceModelFor(effectiveScanDuration(setting, user));

  const [patients, setPatients] = useState<Patient[]>([]);
  const [patientsLoading, setPatientsLoading] = useState(false);
  const [tags, setTags] = useState<readonly string[]>([]);
  const [description, setDescription] = useState('');
  const [scanActive, setScanActive] = useState(false);
  const [countdown, setCountdown] = useState(0);
  const [live, setLive] = useState<LiveUpdate | null>(null);
  const [dynamics, setDynamics] = useState<Dynamics>(noDynamics);
  const [devicesOpen, setDevicesOpen] = useState(false);

  // The scan's end runs from timers set up renders ago; it reads the form as it is now.
  const form = useRef({ description, tags });
  form.current = { description, tags };
  const upload = useKeptScanUpload();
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

  useEffect(() => {
    if (organizationId === null || organizationId === undefined) return;
    const scope = answerScope();
    setPatientsLoading(true);
    patientService
      .getAllPatients(organizationId)
      .then((list) => scope.holds() && setPatients([...list].sort((a, b) => a.full_name.localeCompare(b.full_name))))
      .catch(() => scope.holds() && (toast.error(MonitorTexts.patientsFailed), setPatients([])))
      .finally(() => scope.holds() && setPatientsLoading(false));
  }, [organizationId, patientService, toast, answerScope]);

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
      description: form.current.description,
      tags: form.current.tags,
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

  const countdownTimer = useRef<ReturnType<typeof setInterval> | null>(null);
  const cancelCountdown = () => {
    if (countdownTimer.current !== null) clearInterval(countdownTimer.current);
    countdownTimer.current = null;
    setCountdown(0);
  };
  useEffect(() => () => cancelCountdown(), []);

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
    let left = COUNTDOWN_SECONDS;
    setCountdown(left);
    countdownTimer.current = setInterval(() => {
      left -= 1;
      if (left > 0) {
        setCountdown(left);
        return;
      }
      // One second after the countdown showed 1.
      cancelCountdown();
      void beginScan();
    }, 1000);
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

  const discardKept = () =>
    messages.open({
      type: 'warning',
      title: MonitorTexts.discardTitle,
      message: MonitorTexts.discardMessage,
      buttons: [
        { label: 'Cancel', severity: 'secondary' },
        { label: 'Discard', severity: 'danger', onClick: () => dispatch(clearKeptScan()) },
      ],
    });

  const reportId = upload.outcome?.reportId ?? null;
  useEffect(() => {
    if (upload.stage === 'completed' && reportId !== null) navigate(`/reports?reportId=${reportId}`);
  }, [upload.stage, reportId, navigate]);

  const choosePatient = useCallback((p: Patient) => dispatch(setPatient(p)), [dispatch]);
  const rhythm = useMemo(() => rhythmogramPoints(live?.rrLive ?? []), [live?.rrLive]);

  const overlay = <ScanOverlay stage={upload.stage} score={upload.outcome?.score ?? null} reportId={reportId} />;
  const keptPanel = kept && (
    <section className="monitor-card monitor-kept" aria-label={MonitorTexts.keptTitle}>
      <h2>{MonitorTexts.keptTitle}</h2>
      <p className="monitor-card-sub">
        The scan for {kept.patientName || 'this patient'} could not be uploaded. Send it again or discard it.
      </p>
      <div style={{ display: 'flex', gap: 8 }}>
        <AppButton onClick={() => void upload.send(kept)} loading={upload.sending} disabled={scanActive || countdown > 0}>
          Resend scan
        </AppButton>
        <AppButton severity="secondary" onClick={discardKept} disabled={upload.sending}>
          Discard scan
        </AppButton>
      </div>
    </section>
  );

  if (!device || status === 'connecting') {
    return (
      <div className="monitor-page" data-testid="monitor-page">
        {!isDesktopOS && <PageHeader title="Monitor" />}
        <div className="monitor-body">
          {keptPanel}
          <div className="monitor-empty">
            <h2>No Device Connecteds</h2>
            <p>Connect a Velmora device to start monitoring heart rate variability and health metrics</p>
            {isDesktopOS ? (
              <AppButton onClick={() => navigate('/devices')}>Go to Devices</AppButton>
            ) : (
              <AppButton onClick={() => setDevicesOpen(true)}>Connect Device</AppButton>
            )}
          </div>
        </div>
        <BluetoothDevicesDialog open={devicesOpen} onClose={() => setDevicesOpen(false)} />
        <TabBarSpacer />
        {overlay}
      </div>
    );
  }

  const phase = live?.phase ?? 'idle';
  const calibrating = scanActive && phase === 'calibrating';
  const contactOk = live?.contact === 'OK';
  const rate = live ? shownRate(live) : 0;
  const bigNumber = !calibrating && contactOk && rate > 0 ? String(rate) : '--';
  const percent = scanActive ? progressPercent(mode, live) : 0;
  const progressLine =
    mode === 'Now' ? `${clockText(live?.elapsedSec ?? 0)}/01:30 min` : `${live?.validBeats ?? 0}/${live?.targetBeats ?? 300} beats`;
  const durationLine = `${mode === 'Now' ? '90 Sec Duration' : '300 Heart Beat Duration'} · Source: ${device.type.toUpperCase()}`;

  let mainButton;
  if (countdown > 0) mainButton = <AppButton severity="secondary" onClick={cancelCountdown}>{`Cancel (${countdown}s)`}</AppButton>;
  else if (scanActive)
    mainButton = (
      <AppButton severity="danger" onClick={stop}>
        Stop Scan
      </AppButton>
    );
  else
    mainButton = (
      <AppButton onClick={start} disabled={upload.sending}>
        Start Scan
      </AppButton>
    );

  return (
    <div className="monitor-page" data-testid="monitor-page">
      {!isDesktopOS && <PageHeader title="Monitor" />}
      <div className="monitor-progress" role="progressbar" aria-valuenow={Math.round(percent)} aria-valuemin={0} aria-valuemax={100}>
        <div className="monitor-progress-fill" style={{ width: `${percent}%` }} />
      </div>
      <div className="monitor-body">
        {keptPanel}
        <section className="monitor-card">
          <h2>Live Scan Monitor</h2>
          <p className="monitor-card-sub">{durationLine}</p>
          <div className="monitor-status" data-testid="monitor-status">
            {calibrating ? (
              <>
                <span>Calibrating</span>
                <span>{clockText(live?.elapsedSec ?? 0)}</span>
              </>
            ) : (
              <span>{progressLine}</span>
            )}
          </div>
          {mainButton}
          <div style={{ display: 'grid', gap: 12, marginTop: 16 }}>
            <PatientPicker patients={patients} loading={patientsLoading} chosen={patient} onChoose={choosePatient} disabled={scanActive} />
            <TagsField tags={tags} onChange={setTags} disabled={scanActive} />
            <FormField
              type="textarea"
              id="scan-description"
              label="Description (optional)"
              value={description}
              onChangeText={setDescription}
              placeholder="Add notes for this scan..."
              helpText="These details will be included in the final report and can help with future reference."
              disabled={scanActive}
            />
          </div>
        </section>

        <section className="monitor-card" aria-label="Heart Rate">
          <div style={{ display: 'flex', justifyContent: 'space-between' }}>
            <h2>
              <span className="monitor-heart" aria-hidden="true">
                <i className={`pi pi-heart-fill${scanActive ? ' monitor-heart-active' : ''}`} />
                {scanActive && (
                  <>
                    <span className="monitor-heart-ring" />
                    <span className="monitor-heart-ring" />
                  </>
                )}
              </span>{' '}
              Heart Rate
            </h2>
            {calibrating ? <span>Calibrating…</span> : rate > 0 ? <span>Live</span> : <span className="monitor-rate-badge-off">No Rate Detected</span>}
          </div>
          <div className="monitor-rate" data-testid="monitor-rate">
            {bigNumber}
          </div>
          <div>BPM</div>
          <div className="monitor-figures">
            <span>Min {figureText(live?.bpmMin ?? 0)}</span>
            <span>Avg {figureText(live?.bpmAvg ?? 0)}</span>
            <span>Max {figureText(live?.bpmMax ?? 0)}</span>
          </div>
        </section>

        <section className="monitor-card" aria-label="Electrocardiogram">
          <h2>Electrocardiogram</h2>
          <p className="monitor-card-sub">Live single-lead waveform</p>
          <div className="monitor-ecg">
            <LiveEcgSweep
              variant="card"
              height={288}
              backgroundColor="transparent"
              samples={live?.ecgDisplay ?? []}
              samplesStartIndex={live?.ecgDisplayStartIndex ?? 0}
              sampleRateHz={live?.ecgDisplaySampleRateHz ?? 250}
              phase={phase}
              contactOk={contactOk}
            />
            {(live?.ecgDisplay.length ?? 0) > 0 && live?.contact === 'NO_CONTACT' && <span className="monitor-no-thumbs">No thumbs detected</span>}
            {countdown > 0 && (
              <div className="monitor-ecg-layer" data-testid="countdown-layer">
                <strong style={{ fontSize: 48 }}>{countdown}</strong>
                <span>Place thumbs on device</span>
                <span>Scan starts automatically</span>
              </div>
            )}
            {calibrating && (
              <div className="monitor-ecg-layer">
                <strong>Calibrating…</strong>
                <span>Hold thumbs steady</span>
              </div>
            )}
          </div>
        </section>

        <RhythmogramCard points={rhythm} />
        <DynamicsCard points={dynamics.series} />
        {upload.outcome && upload.outcome.health.length > 0 && <HealthIndexRings indexes={upload.outcome.health} />}
      </div>
      {isMobile && (scanActive || countdown > 0) && (
        <MonitorSheet
          patient={patient}
          countdown={countdown}
          progressLine={progressLine}
          percent={countdown > 0 ? 0 : percent}
          bigNumber={countdown > 0 ? String(countdown) : bigNumber}
          caption={countdown > 0 ? 'Starting' : calibrating ? 'Calibrating. Hold your thumbs steady.' : live?.contact !== 'OK' ? 'No thumbs detected' : 'BPM'}
          live={live}
          onCancel={cancelCountdown}
          onStop={stop}
        />
      )}
      <TabBarSpacer />
      {overlay}
    </div>
  );
}

