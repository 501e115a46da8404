import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { selectDevice, setDeviceStatus } from '../../frame/store/deviceSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { createTestStore } from '../../frame/testing/pageHarness';
import { renderScanPage } from '../testing/scanPageHarness';
import { DEMO_ADDRESS } from '../bluetooth/sensorProfile';
import { type LiveUpdate, directSectionTimer, setSectionTimer, timeSection } from '../../signal';
import { EcgPerfProfiler } from '../profiler/ecgPerfProfiler';
import { liveUpdate } from '../testing/liveUpdate';
import { durationText, engineeringStatus, tickValues } from './engineeringText';
import { MonitorPage } from './MonitorPage';
import { SuperMonitorPage } from './SuperMonitorPage';

const update = liveUpdate;

describe('status line', () => {
  it.each<[string, LiveUpdate | null, string]>([
    ['nothing yet', null, 'Connecting...'],
    ['connecting', update({ phase: 'connecting' }), 'Connecting...'],
    ['aborted', update({ phase: 'aborted', abortReason: 'Stopped by user' }), 'Aborted: Stopped by user'],
    ['calibrating', update({ phase: 'calibrating', elapsedSec: 3.26 }), 'Calibrating...   3.3s   (need stable RR, BPM 40-180, CV<20%)'],
    // The marker always names 5, whatever limit the engine was built with.
    ['two restarts', update({ phase: 'calibrating', elapsedSec: 12.04, calibRestartCount: 2 }), 'Calibrating...  12.0s   (need stable RR, BPM 40-180, CV<20%)  [restart 2/5]'],
    ['scanning, no rate', update({ phase: 'scanning', validBeats: 7, elapsedSec: 4 }), 'Scanning...   7/300 beats   (  4.0s)'],
    [
      'scanning with rate',
      update({ phase: 'scanning', validBeats: 123, elapsedSec: 101.24, bpmAvg: 72.44, bpmMin: 58, bpmMax: 101.96 }),
      'Scanning... 123/300 beats   (101.2s)   HR avg= 72.4  min= 58.0  max=102.0',
    ],
    ['done', update({ phase: 'done' }), 'Scan complete'],
    ['idle', update({ phase: 'idle' }), ''],
  ])('%s', (_name, live, text) => {
    expect(engineeringStatus(live)).toBe(text);
  });
});

describe('tick values', () => {
  it.each<[number, number, number[]]>([
    [5, 5, [5]],
    [0, 6, [0, 1, 2, 3, 4, 5, 6]],
    [0, 10, [0, 2, 4, 6, 8, 10]],
    [-42, 42, [-40, -20, 0, 20, 40]],
    [0, 100, [0, 20, 40, 60, 80, 100]],
    [0.1, 0.4, [0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4]],
    [-150, 450, [-100, 0, 100, 200, 300, 400]],
  ])('[%d, %d]', (low, high, ticks) => {
    expect(tickValues(low, high)).toEqual(ticks);
  });
});

it.each([
  [75.46, '00:01:15 (75.5s)'],
  [0, '00:00:00 (0.0s)'],
  [3725.5, '01:02:06 (3725.5s)'],
])('duration %d reads %s', (seconds, text) => {
  expect(durationText(seconds)).toBe(text);
});

describe('page with the demo sensor', () => {
  let bridge: FakeBridge & { uninstall(): void };
  let store: StateStore;
  beforeEach(() => {
    vi.useFakeTimers({ now: new Date('2026-03-01T09:00:00Z') });
    bridge = installFakeBridge({ platform: 'linux', bluetoothInitialized: true });
    store = createTestStore({ user: { id: 70, email: 'demo@clinic.test' } });
  });
  afterEach(() => {
    cleanup();
    bridge.uninstall();
    vi.useRealTimers();
  });

  const canvasName = () => screen.getByRole('img').getAttribute('aria-label') ?? '';
  const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

  // Both scanning pages time the engine's sections and watch for stalls while they are shown.
  it.each([
    ['/super-monitor', <SuperMonitorPage key="s" />],
    ['/monitor', <MonitorPage key="m" />],
  ])('%s installs the profiler\'s section timer and arms the stall detector until it is left', (route, page) => {
    setSectionTimer(directSectionTimer);
    const disarm = vi.fn();
    const arm = vi.spyOn(EcgPerfProfiler, 'armStallDetector').mockReturnValue(disarm);
    const timed = vi.spyOn(EcgPerfProfiler, 'sectionTimer').mockImplementation((_label, work) => work());
    const { unmount } = renderScanPage(store, page, route);
    expect(arm).toHaveBeenCalledTimes(1);
    timeSection('probe', () => 1);
    expect(timed).toHaveBeenCalledWith('probe', expect.any(Function));
    expect(disarm).not.toHaveBeenCalled();
    unmount();
    expect(disarm).toHaveBeenCalledTimes(1);
    setSectionTimer(directSectionTimer);
  });

  it('without a device start means connect: the dialog opens', () => {
    renderScanPage(store, <SuperMonitorPage />, '/super-monitor');
    expect(screen.getByText('Connect a compatible ECG sensor to start a scan.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Connect device' }));
    expect(document.querySelector('[role="dialog"]')).not.toBeNull();
  });

  it('calibrates, scans, and Stop shows every result field', async () => {
    store.dispatch(selectDevice({ id: DEMO_ADDRESS, name: 'JQX600-Velmora', type: 'bluetooth' }));
    store.dispatch(setDeviceStatus('connected'));
    renderScanPage(store, <SuperMonitorPage />, '/super-monitor');
    expect(screen.getByRole('button', { name: 'Disconnect' })).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Start scan' })));
    advance(1000);
    expect(canvasName()).toMatch(/^Calibrating\.\.\. {3}\d\.\ds/);
    for (let i = 0; i < 30 && !canvasName().startsWith('Scanning... '); i++) advance(1000);
    expect(canvasName()).toMatch(/^Scanning\.\.\. /);
    advance(15_000);
    fireEvent.click(screen.getByRole('button', { name: 'Stop' }));
    const table = screen.getByTestId('final-scan-result');
    expect(table.textContent).toContain('FinalScanResult');
    expect(table.textContent).toMatch(/pulseAvg\d+\.0000/);
    expect(table.textContent).toMatch(/duration00:00:\d\d \(\d+\.\ds\)/);
    expect(screen.getByRole('button', { name: 'New scan' })).toBeTruthy();
  });
});
