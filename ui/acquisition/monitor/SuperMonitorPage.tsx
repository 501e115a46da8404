// "/super-monitor": the acquisition tuning page; the engine at its defaults, a plain chart and every result field.
import { useEffect, useRef, useState } from 'react';
import { AppButton, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { useAppSelector } from '../../frame/store/storeHooks';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import { BluetoothDevicesDialog } from '../devices/BluetoothDevicesDialog';
import type { LiveUpdate, FinalScanResult } from '../../signal';
import { CHART_HEIGHT, CHART_WIDTH, drawEngineeringChart } from './engineeringChart';
import { engineeringStatus, resultColumns, type ResultRow } from './engineeringText';
import { errorText } from './errorText';
import { useScanEngine } from './useScanEngine';

const RULE = '='.repeat(60);

function ResultTable({ result }: { result: FinalScanResult }) {
  const columns = resultColumns(result);
  const column = (rows: ResultRow[], key: string) => (
    <table key={key} className="super-monitor-result-column">
      <tbody>
        {rows.map(([field, value]) => (
          <tr key={field}>
            <th scope="row" style={{ textAlign: 'left', paddingRight: 16 }}>
              {field}
            </th>
            <td style={{ textAlign: 'right' }}>{value}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
  return (
    <section data-testid="final-scan-result" style={{ fontFamily: 'monospace' }}>
      <pre style={{ margin: '12px 0' }}>{`${RULE}\nFinalScanResult\n${RULE}`}</pre>
      <div style={{ display: 'flex', gap: 48, flexWrap: 'wrap' }}>{[column(columns[0], 'left'), column(columns[1], 'right')]}</div>
    </section>
  );
}

export function SuperMonitorPage() {
  const toast = useToast();
  const device = useAppSelector((state) => state.device.device);
  const link = useBluetoothLink();
  const [live, setLive] = useState<LiveUpdate | null>(null);
  const [result, setResult] = useState<FinalScanResult | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const canvasRef = useRef<HTMLCanvasElement | null>(null);

  // Leaving the page mid-scan ends the engine, its tick and the sensor's stream (useScanEngine).
  const scan = useScanEngine(
    {
      onLiveUpdate: setLive,
      onResult: setResult,
      onAbort: (reason) => toast.error(`Scan aborted: ${reason}`),
    },
    link,
  );
  const answerScope = usePageScope();

  const status = engineeringStatus(live);
  const phase = live?.phase ?? 'idle';

  useEffect(() => {
    const ctx = canvasRef.current?.getContext('2d');
    if (ctx) drawEngineeringChart(ctx, live?.ecgDisplay ?? [], status, live?.contact ?? 'WAITING');
  }, [live, status]);

  const start = async () => {
    if (!device) {
      setDialogOpen(true);
      return;
    }
    setResult(null);
    scan.startEngine();
    const scope = answerScope();
    try {
      await scan.openStream((message) => toast.error(message));
      if (!scope.holds()) return;
      scan.engine.markConnected();
    } catch (error) {
      if (!scope.holds()) return;
      toast.error(errorText(error));
      scan.engine.stop();
      return;
    }
    scan.startTicks(() => void scan.closeStream());
  };

  const disconnect = () => {
    const scope = answerScope();
    link.disconnectBluetoothDevice().catch((error: unknown) => scope.holds() && toast.error(errorText(error)));
  };

  const stop = () => {
    scan.engine.stop();
    scan.stopTicks();
    void scan.closeStream();
  };

  let buttons;
  if (!device) buttons = <AppButton onClick={() => setDialogOpen(true)}>Connect device</AppButton>;
  else if (phase === 'idle')
    buttons = (
      <>
        <AppButton onClick={() => void start()}>Start scan</AppButton>
        <AppButton severity="secondary" className="app-button-text" onClick={disconnect}>
          Disconnect
        </AppButton>
      </>
    );
  else if (phase === 'done' || phase === 'aborted') buttons = <AppButton onClick={() => void start()}>New scan</AppButton>;
  else
    buttons = (
      <AppButton severity="danger" onClick={stop}>
        Stop
      </AppButton>
    );

  return (
    <div className="super-monitor-page" data-testid="super-monitor-page">
      <PageHeader title="Super Monitor">
        <p style={{ padding: '0 12px 8px', margin: 0 }}>ECG capture with live heart-rate-variability analysis</p>
      </PageHeader>
      <div style={{ padding: 20, display: 'grid', gap: 16 }}>
        <div style={{ display: 'flex', gap: 12 }}>{buttons}</div>
        <canvas
          ref={canvasRef}
          width={CHART_WIDTH}
          height={CHART_HEIGHT}
          role="img"
          aria-label={status}
          style={{ width: '100%', maxWidth: CHART_WIDTH, aspectRatio: `${CHART_WIDTH} / ${CHART_HEIGHT}` }}
        />
        {!device && phase === 'idle' && (
          <div style={{ border: '2px dashed #cccccc', borderRadius: 8, padding: 24, textAlign: 'center' }}>
            Connect a compatible ECG sensor to start a scan.
          </div>
        )}
        {phase === 'done' && result && <ResultTable result={result} />}
      </div>
      <BluetoothDevicesDialog open={dialogOpen} onClose={() => setDialogOpen(false)} />
    </div>
  );
}
