// "/monitor": a live scan for the chosen patient, its upload, and the answer's score and indexes.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { AppButton, FormField, TabBarSpacer, useMessageDialog, useToast } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { usePageScope } from '../../frame/scope';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { selectChosenPatient, setPatient } from '../../frame/store/deviceSlice';
import { clearKeptScan } from '../../frame/store/keptScanSlice';
import { effectiveScanDuration, type Patient } from '../../frame/domain';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { useRecordServices } from '../../records';
import { deviceModelFor } from '../../signal';
import { BluetoothDevicesDialog } from '../devices/BluetoothDevicesDialog';
import { HealthIndexRings } from './HealthIndexRings';
import { KeptScanPanel } from './KeptScanPanel';
import { EcgCard, HeartRateCard } from './LiveCards';
import { DynamicsCard, RhythmogramCard } from './MonitorCharts';
import { clockText, progressPercent, rhythmogramPoints, shownRate } from './monitorFigures';
import { MonitorSheet } from './MonitorSheet';
import { MonitorTexts } from './monitorTexts';
import { PatientPicker } from './PatientPicker';
import { ScanOverlay } from './ScanOverlay';
import { TagsField } from './TagsField';
import { useKeptScanUpload } from './useKeptScanUpload';
import { useMonitorScan } from './useMonitorScan';
import './monitor.css';

export function MonitorPage() {
  const toast = useToast();
  const messages = useMessageDialog();
  const navigate = useNavigate();
  const dispatch = useAppDispatch();
  const { patients: patientService } = useRecordServices();
  const { isDesktopOS, isMobile } = useLayoutMode();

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
  const [devicesOpen, setDevicesOpen] = useState(false);

  const upload = useKeptScanUpload();
  const { scanActive, countdown, cancelCountdown, live, dynamics, mode, start, stop } = useMonitorScan(modeNow, { description, tags }, upload);
  const answerScope = usePageScope();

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
    <KeptScanPanel
      kept={kept}
      title={MonitorTexts.keptTitle}
      sending={upload.sending}
      busy={scanActive || countdown > 0}
      onResend={() => void upload.send(kept)}
      onDiscard={discardKept}
    />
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

        <HeartRateCard scanActive={scanActive} calibrating={calibrating} rate={rate} bigNumber={bigNumber} live={live} />
        <EcgCard live={live} phase={phase} contactOk={contactOk} countdown={countdown} calibrating={calibrating} />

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

