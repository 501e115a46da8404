import { StrictMode } from 'react';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { clearDevice, clearPatient, selectDevice, setDeviceStatus, setPatient } from '../../frame/store/deviceSlice';
import { buildPatient } from '../../frame/domain';
import { setHrSessionDuration, setUser } from '../../frame/store/sessionSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { channelIdOf, installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { beginSession, endSession } from '../../frame/scope';
import { createTestStore, toastMessages } from '../../frame/testing/pageHarness';
import { createDeviceCleanup } from '../bluetooth/cleanupDeviceOnSignOut';
import { DEMO_ADDRESS, LinkTexts } from '../bluetooth/sensorProfile';
import { RozevAzuriro } from '../../signal';
import { renderScanPage, TEST_API } from '../testing/scanPageHarness';
import { MonitorPage } from './MonitorPage';
import { MonitorTexts } from './monitorTexts';
import { NO_REPORT_TEXT } from './useKeptScanUpload';

// Whole scans of simulated minutes run many ticks; give them room on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

vi.mock('./MonitorCharts', () => ({
  RhythmogramCard: ({ points }: { points: { label: string }[] }) => <output data-testid="rhythm">{points.map((p) => p.label).join(',')}</output>,
  DynamicsCard: () => null,
}));
vi.mock('../sweep/LiveEcgSweep', () => ({ LiveEcgSweep: () => null }));

interface Seen {
  path: string;
  body: unknown;
}
const seen: Seen[] = [];
let answers: { status: number; body: unknown; delayMs?: number }[] = [];
const server = setupServer(
  http.all(`${TEST_API}/*`, async ({ request }) => {
    const path = new URL(request.url).pathname;
    if (path === '/api/patient/all-org') return HttpResponse.json([{ id: 7, first_name: 'Ann', last_name: 'Lee', mrn: '42', dob: '1990-05-01' }]);
    const body = request.method === 'POST' ? await request.json() : undefined;
    seen.push({ path, body });
    const next = answers.shift() ?? { status: 200, body: { id: 501, aiInsights: { vyqScore: 77, metrics: { vlf_percent: 40, lf_percent: 30, hf_percent: 30, cv: 5 } } } };
    if (next.delayMs) await new Promise((resolve) => setTimeout(resolve, next.delayMs));
    return HttpResponse.json(next.body as never, { status: next.status });
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());

const posts = () => seen.filter((s) => s.path === '/api/heart-rate-sessions/patient/7');
const ann = () => buildPatient({ id: 7, first_name: 'Ann', last_name: 'Lee', mrn: '42', dob: '1990-05-01' });

let bridge: FakeBridge & { uninstall(): void };
let store: StateStore;

function demoStore(user: Record<string, unknown> = { id: 70, email: 'demo@clinic.test' }) {
  store = createTestStore({ user, organization: { id: 1, name: 'Riverside Clinic' } });
  store.dispatch(selectDevice({ id: DEMO_ADDRESS, name: 'JQX600-Velmora', type: 'bluetooth' }));
  store.dispatch(setDeviceStatus('connected'));
  store.dispatch(setPatient(ann()));
}

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-03-01T09:00:00Z'), toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  bridge = installFakeBridge({ platform: 'linux', bluetoothInitialized: true });
  seen.length = 0;
  answers = [];
  demoStore();
});
afterEach(() => {
  cleanup();
  bridge.uninstall();
  vi.useRealTimers();
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const click = (name: string | RegExp) => act(async () => fireEvent.click(screen.getByRole('button', { name })));
const location = () => screen.getByTestId('location').textContent;
const mount = () => renderScanPage(store, <StrictMode><MonitorPage /></StrictMode>);

async function untilText(text: string | RegExp, limitMs = 60_000) {
  for (let t = 0; t < limitMs && !screen.queryByText(text); t += 500) await advance(500);
  return screen.queryByText(text);
}

describe('countdown and stop', () => {
  it('cancel during the countdown leaves the engine untouched', async () => {
    const start = vi.spyOn(RozevAzuriro.prototype, 'start');
    mount();
    await click('Start Scan');
    await advance(2000);
    expect(screen.getByRole('button', { name: 'Cancel (3s)' })).toBeTruthy();
    await click('Cancel (3s)');
    await advance(10_000);
    expect(start).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Start Scan' })).toBeTruthy();
  });

  it('below 640 px a sheet covers the page: "Starting" and "Cancel", then "Stop scan"', async () => {
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: 390 });
    try {
      mount();
      await click('Start Scan');
      const sheet = screen.getByTestId('monitor-sheet');
      expect(sheet.textContent).toContain('Live Scan');
      expect(sheet.textContent).toContain('Ann Lee');
      expect(sheet.textContent).toContain('Starting');
      expect(screen.getByRole('button', { name: 'Cancel' })).toBeTruthy();
      await advance(5000);
      expect(screen.getByRole('button', { name: 'Stop scan' })).toBeTruthy();
      await click('Stop scan');
      expect(screen.queryByTestId('monitor-sheet')).toBeNull();
    } finally {
      Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1024 });
    }
  });

  it('start without a patient warns and does nothing', async () => {
    store.dispatch({ type: 'device/clearPatient' });
    mount();
    await click('Start Scan');
    expect(toastMessages()).toContain('Please select a patient');
    expect(screen.queryByRole('button', { name: /Cancel/ })).toBeNull();
  });

  it('stop while scanning posts nothing though the engine built a result', async () => {
    const finish = vi.spyOn(RozevAzuriro.prototype, 'stop');
    mount();
    await click('Start Scan');
    expect(await untilText('Stop Scan')).toBeTruthy();
    for (let i = 0; i < 60 && !/\d\d:\d\d\/01:30 min/.test(screen.getByTestId('monitor-status').textContent ?? '') ; i++) await advance(1000);
    await advance(5000);
    await click('Stop Scan');
    expect(finish).toHaveBeenCalled();
    expect(toastMessages()).toContain('Scan has been stopped, no results will be submitted');
    await advance(100_000);
    expect(posts()).toHaveLength(0);
    expect(screen.getByRole('button', { name: 'Start Scan' })).toBeTruthy();
  });
});

describe('a whole scan', () => {
  it('the sensor forgotten as the scan ends: the body still names it and the report opens', async () => {
    const getResult = RozevAzuriro.prototype.getResult;
    vi.spyOn(RozevAzuriro.prototype, 'getResult').mockImplementation(function (this: RozevAzuriro) {
      const result = getResult.call(this);
      if (result) store.dispatch(clearDevice());
      return result;
    });
    mount();
    await click('Start Scan');
    for (let i = 0; i < 200 && posts().length === 0; i++) await advance(1000);
    await advance(2000);
    expect(posts()).toHaveLength(1);
    expect((posts()[0].body as { device_name: string }).device_name).toBe('JQX600-Velmora');
    expect(toastMessages().filter((t) => t.startsWith('Scan aborted'))).toEqual([]);
    expect(location()).toBe('/reports?reportId=501');
  });

  it('"Now": one POST for the scan, straight to the report; the body names the sensor taken at start', async () => {
    mount();
    expect(screen.getByText('90 Sec Duration · Source: BLUETOOTH')).toBeTruthy();
    await click('Start Scan');
    // Entered during the countdown: the body takes the form as it is at the scan's end.
    fireEvent.change(screen.getByLabelText('Description (optional)'), { target: { value: '  follow-up  ' } });
    const tags = screen.getByLabelText('Tags (optional)');
    fireEvent.change(tags, { target: { value: 'ECG' } });
    fireEvent.keyDown(tags, { key: 'Enter' });
    fireEvent.change(tags, { target: { value: 'ecg' } });
    fireEvent.keyDown(tags, { key: ',' });
    await advance(5000);
    expect(screen.getByLabelText('Tags (optional)')).toBeDisabled();
    for (let i = 0; i < 200 && posts().length === 0; i++) await advance(1000);
    expect(posts()).toHaveLength(1);
    await advance(30_000);
    expect(posts()).toHaveLength(1);
    const body = posts()[0].body as Record<string, unknown>;
    expect(body).toMatchObject({ device_name: 'JQX600-Velmora', device_model: 'Now', description: 'follow-up', tags: ['ECG'] });
    expect(body.duration as number).toBeGreaterThanOrEqual(90);
    expect(body.duration as number).toBeLessThan(90.5);
    expect(location()).toBe('/reports?reportId=501');
  });

  it.each<[string, string, string, number]>([
    ['tester', 'Core', '300 Heart Beat Duration · Source: BLUETOOTH', 600],
    ['user', 'Now', '90 Sec Duration · Source: BLUETOOTH', 90],
  ])('a %s with 240 gets "%s": "%s", the engine limited to %d s', async (role, mode, line, limitSec) => {
    demoStore({ id: 70, email: 'demo@clinic.test', system_role: role });
    store.dispatch(setHrSessionDuration(240));
    const started = vi.spyOn(RozevAzuriro.prototype, 'start');
    mount();
    expect(screen.getByText(line)).toBeTruthy();
    await click('Start Scan');
    await advance(5000);
    expect(started).toHaveBeenCalledTimes(1);
    const engine = started.mock.contexts[0] as unknown as { options: { maxDurationSec: number; targetBeats: number } };
    expect(engine.options).toMatchObject({ maxDurationSec: limitSec, targetBeats: 300 });
    if (mode === 'Core') {
      // Past 90 s the scan runs on, counting beats, until 300 of them end it.
      await advance(130_000);
      expect(posts()).toHaveLength(0);
      expect(screen.getByTestId('monitor-status').textContent).toMatch(/^\d+\/300 beats$/);
    }
    for (let i = 0; i < 600 && posts().length === 0; i++) await advance(1000);
    const body = posts()[0].body as { device_model: string; duration: number };
    expect(body.device_model).toBe(mode);
    if (mode === 'Core') expect(body.duration).toBeGreaterThan(120);
    else expect(body.duration).toBeLessThan(90.5);
  });
});

describe('kept scan', () => {
  async function scanToFailure() {
    mount();
    await click('Start Scan');
    for (let i = 0; i < 200 && posts().length === 0; i++) await advance(1000);
    await advance(100);
  }

  it('503 then 200: toast, no overlay, a resend posts the same body once, then the report opens', async () => {
    answers = [{ status: 503, body: { message: 'Service Unavailable' } }];
    await scanToFailure();
    expect(screen.queryByTestId('scan-overlay')).toBeNull();
    expect(screen.getByText('Scan not uploaded')).toBeTruthy();
    expect(store.getState().keptScan.scan).not.toBeNull();
    // The device going away first must not change the body.
    act(() => {
      store.dispatch(clearDevice());
    });
    const resend = screen.getByRole('button', { name: 'Resend scan' });
    await act(async () => {
      fireEvent.click(resend);
      fireEvent.click(resend);
    });
    await advance(100);
    expect(posts()).toHaveLength(2);
    expect(posts()[1].body).toEqual(posts()[0].body);
    expect((posts()[1].body as { device_name: string }).device_name).toBe('JQX600-Velmora');
    expect(store.getState().keptScan.scan).toBeNull();
    expect(location()).toBe('/reports?reportId=501');
  });

  it('an upload answered 401 signs out and keeps nothing for whoever signs in next', async () => {
    answers = [{ status: 401, body: { message: 'Session invalid' } }];
    // As in the window: the sign-out ends the session and its clean-up runs before the failure
    // reaches the page (the sign-in page shows the server's message, not this page).
    const cleanupAtSignOut = createDeviceCleanup({ getState: store.getState, dispatch: store.dispatch, disconnect: async () => undefined });
    beginSession();
    const signOut = () => {
      endSession();
      return cleanupAtSignOut();
    };
    const identity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 't', signOut };
    renderScanPage(store, <StrictMode><MonitorPage /></StrictMode>, '/monitor', identity);
    await click('Start Scan');
    for (let i = 0; i < 200 && posts().length === 0; i++) await advance(1000);
    await advance(100);
    expect(toastMessages()).not.toContain('Session invalid');
    expect(store.getState().keptScan.scan).toBeNull();
    expect(screen.queryByText('Scan not uploaded')).toBeNull();
  });

  it('a resend still on its way when the page is left and opened again is not sent a second time', async () => {
    answers = [
      { status: 503, body: {} },
      { status: 200, body: { id: 501, aiInsights: { vyqScore: 70, metrics: {} } }, delayMs: 5000 },
    ];
    await scanToFailure();
    await click('Resend scan');
    await advance(100);
    expect(posts()).toHaveLength(2);
    cleanup();
    mount();
    const resend = screen.getByRole('button', { name: /Resend scan/ });
    expect(resend).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Start Scan' })).toBeDisabled();
    await act(async () => fireEvent.click(resend));
    await advance(6000);
    expect(posts()).toHaveLength(2);
    expect(store.getState().keptScan.scan).toBeNull();
    expect(screen.queryByText('Scan not uploaded')).toBeNull();
    expect(screen.getByRole('button', { name: 'Start Scan' })).not.toBeDisabled();
  });

  it('sign-out drops the kept scan', async () => {
    answers = [{ status: 503, body: {} }];
    await scanToFailure();
    expect(store.getState().keptScan.scan).not.toBeNull();
    await createDeviceCleanup({ getState: store.getState, dispatch: store.dispatch, disconnect: async () => undefined })();
    expect(store.getState().keptScan.scan).toBeNull();
  });

  it('is offered again after leaving and coming back; a new scan asks before discarding it', async () => {
    answers = [{ status: 503, body: {} }];
    await scanToFailure();
    cleanup();
    mount();
    expect(screen.getByText('Scan not uploaded')).toBeTruthy();
    await click('Start Scan');
    expect(screen.getByText('Starting a new scan discards the scan that could not be uploaded.')).toBeTruthy();
    await click('Cancel');
    await advance(1000);
    expect(store.getState().keptScan.scan).not.toBeNull();
    expect(screen.queryByTestId('countdown-layer')).toBeNull();
    await click('Start Scan');
    await click('Discard and start');
    expect(store.getState().keptScan.scan).toBeNull();
    expect(screen.getByTestId('countdown-layer')).toBeTruthy();
  });

  it('discarding asks first', async () => {
    answers = [{ status: 500, body: {} }];
    await scanToFailure();
    await click('Discard scan');
    expect(store.getState().keptScan.scan).not.toBeNull();
    await click('Discard');
    expect(store.getState().keptScan.scan).toBeNull();
  });
});

describe('the overlay', () => {
  // Titles as they were written, also of a layer removed in the same turn.
  function watchTitles() {
    const titles: string[] = [];
    const note = (text: string | null | undefined) => {
      if (text && /^(Uploading Data|Analyzing Readiness|Readiness Complete)$/.test(text) && titles.at(-1) !== text) titles.push(text);
    };
    const observer = new MutationObserver((records) => {
      for (const r of records) {
        if (r.type === 'characterData') note(r.target.textContent);
        r.addedNodes.forEach((n) => {
          if (n instanceof HTMLElement) n.querySelectorAll('h2').forEach((h) => note(h.textContent));
          else if (n.parentElement?.tagName === 'H2') note(n.textContent);
        });
      }
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    return { titles, stop: () => observer.disconnect() };
  }

  it.each<[number, string[]]>([
    [2500, ['Uploading Data', 'Analyzing Readiness', 'Readiness Complete']],
    [1000, ['Uploading Data', 'Readiness Complete']],
  ])('an answer after %d ms: %j', async (delayMs, expected) => {
    answers = [{ status: 200, body: { id: 501, aiInsights: { vyqScore: 64, metrics: {} } }, delayMs }];
    const watch = watchTitles();
    mount();
    await click('Start Scan');
    for (let i = 0; i < 200 && posts().length === 0; i++) await advance(1000);
    for (let t = 0; t < 4000; t += 100) await advance(100);
    watch.stop();
    expect(watch.titles).toEqual(expected);
    expect(location()).toBe('/reports?reportId=501');
  });
});

describe('a lost sensor', () => {
  function realSensor() {
    store = createTestStore({ user: { id: 5, email: 'ann@clinic.test' }, organization: { id: 1, name: 'Riverside Clinic' } });
    store.dispatch(selectDevice({ id: 'AA-BB', name: 'Velmora Pulse 7', type: 'bluetooth' }));
    store.dispatch(setDeviceStatus('connected'));
    store.dispatch(setPatient(ann()));
    bridge
      .on('plugin:gattway|list_services', () => [])
      .on('plugin:gattway|unsubscribe', () => null)
      .on('plugin:gattway|subscribe', (args) => {
        channelIdOf(args.onData);
        return null;
      });
  }

  it('clearing the device mid-scan aborts: toast, notifications stopped, nothing posted', async () => {
    realSensor();
    mount();
    await click('Start Scan');
    await advance(6000);
    expect(screen.getByRole('button', { name: 'Stop Scan' })).toBeTruthy();
    const before = bridge.callsOf('plugin:gattway|unsubscribe').length;
    act(() => {
      store.dispatch(clearDevice());
    });
    expect(toastMessages()).toContain('Scan aborted: Sensor disconnected during scan');
    expect(bridge.callsOf('plugin:gattway|unsubscribe').length).toBeGreaterThan(before);
    expect(screen.getByText('No Device Connecteds')).toBeTruthy();
    await advance(120_000);
    expect(posts()).toHaveLength(0);
  });

  it('leaving the page mid-scan ends the sensor stream; nothing is posted', async () => {
    realSensor();
    const page = mount();
    await click('Start Scan');
    await advance(6000);
    expect(screen.getByRole('button', { name: 'Stop Scan' })).toBeTruthy();
    const before = bridge.callsOf('plugin:gattway|unsubscribe').length;
    page.unmount();
    await advance(0);
    expect(bridge.callsOf('plugin:gattway|unsubscribe').length).toBeGreaterThan(before);
    await advance(120_000);
    expect(posts()).toHaveLength(0);
  });

  it('a failed subscription toasts its message; the scan runs on until the engine gives up', async () => {
    realSensor();
    bridge.on('plugin:gattway|subscribe', () => {
      throw 'Notify refused';
    });
    mount();
    await click('Start Scan');
    await advance(6000);
    expect(toastMessages()).toContain(LinkTexts.notificationsFailed);
    expect(screen.getByRole('button', { name: 'Stop Scan' })).toBeTruthy();
    await advance(46_000);
    expect(toastMessages()).toContain('Scan aborted: Could not detect a stable heartbeat in 45s');
    expect(screen.getByRole('button', { name: 'Start Scan' })).toBeTruthy();
    expect(posts()).toHaveLength(0);
  });

  it('an engine abort (no data) toasts the reason, stops notifications, posts nothing', async () => {
    realSensor();
    mount();
    await click('Start Scan');
    await advance(6000);
    const before = bridge.callsOf('plugin:gattway|unsubscribe').length;
    await advance(46_000);
    expect(toastMessages()).toContain('Scan aborted: Could not detect a stable heartbeat in 45s');
    expect(bridge.callsOf('plugin:gattway|unsubscribe').length).toBeGreaterThan(before);
    expect(posts()).toHaveLength(0);
    expect(screen.getByRole('button', { name: 'Start Scan' })).toBeTruthy();
  });
});

describe('a scan whose end finds things changed', () => {
  it('the chosen patient gone when the scan ends: kept as a failed upload is, and the toast says why', async () => {
    const getResult = RozevAzuriro.prototype.getResult;
    vi.spyOn(RozevAzuriro.prototype, 'getResult').mockImplementation(function (this: RozevAzuriro) {
      const result = getResult.call(this);
      if (result) store.dispatch(clearPatient());
      return result;
    });
    mount();
    await click('Start Scan');
    for (let i = 0; i < 200 && !store.getState().keptScan.scan; i++) await advance(1000);
    expect(posts()).toHaveLength(0);
    expect(store.getState().keptScan.scan).toMatchObject({ patientId: 7, patientName: 'Ann Lee', organizationId: 1, userId: 70 });
    expect(toastMessages()).toContain(MonitorTexts.keptPatientGone);
    expect(screen.getByText('Scan not uploaded')).toBeTruthy();
  });

  it.each<[string, unknown, number | null]>([
    ['an id as text', { id: '501', aiInsights: { vyqScore: 70, metrics: {} } }, 501],
    ['no id', { aiInsights: { vyqScore: 70, metrics: {} } }, null],
    ['an id that is no number', { id: 'R-501' }, null],
  ])('an answer with %s: the report opens, or the layer ends with a toast and nothing is kept', async (_name, body, reportId) => {
    answers = [{ status: 201, body }];
    mount();
    await click('Start Scan');
    for (let i = 0; i < 200 && posts().length === 0; i++) await advance(1000);
    await advance(3000);
    expect(posts()).toHaveLength(1);
    expect(store.getState().keptScan.scan).toBeNull();
    if (reportId !== null) {
      expect(location()).toBe(`/reports?reportId=${reportId}`);
      return;
    }
    expect(screen.queryByTestId('scan-overlay')).toBeNull();
    expect(toastMessages()).toContain(NO_REPORT_TEXT);
    expect(location()).toBe('/monitor');
    expect(screen.getByRole('button', { name: 'Start Scan' })).not.toBeDisabled();
  });

  it('the mode in force at Start sets the limits and the body, though the role changes during the scan', async () => {
    demoStore({ id: 70, email: 'demo@clinic.test', system_role: 'user' });
    store.dispatch(setHrSessionDuration(240));
    const started = vi.spyOn(RozevAzuriro.prototype, 'start');
    mount();
    expect(screen.getByText('90 Sec Duration · Source: BLUETOOTH')).toBeTruthy();
    // Re-read as a tester now: the next Start is a "Core" scan.
    act(() => {
      store.dispatch(setUser({ id: 70, email: 'demo@clinic.test', system_role: 'tester' }));
    });
    expect(screen.getByText('300 Heart Beat Duration · Source: BLUETOOTH')).toBeTruthy();
    await click('Start Scan');
    // And back to "user" during the countdown and the scan: the scan stays "Core".
    act(() => {
      store.dispatch(setUser({ id: 70, email: 'demo@clinic.test', system_role: 'user' }));
    });
    await advance(5000);
    const engine = started.mock.contexts.at(-1) as unknown as { options: { maxDurationSec: number } };
    expect(engine.options.maxDurationSec).toBe(600);
    expect(screen.getByText('300 Heart Beat Duration · Source: BLUETOOTH')).toBeTruthy();
    for (let i = 0; i < 600 && posts().length === 0; i++) await advance(1000);
    expect((posts()[0].body as { device_model: string }).device_model).toBe('Core');
  });
});
