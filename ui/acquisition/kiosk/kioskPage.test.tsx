import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { selectDevice, setDeviceStatus } from '../../frame/store/deviceSlice';
import { buildUser } from '../../frame/domain';
import { setKioskMode } from '../../frame/store/sessionSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { createTestStore, toastMessages } from '../../frame/testing/pageHarness';
import { DEMO_ADDRESS } from '../bluetooth/sensorProfile';
import { RozevAzuriro } from '../../signal';
import { renderScanPage, TEST_API } from '../testing/scanPageHarness';
import { KioskPage } from './KioskPage';

// Whole simulated scans run many ticks; give them room on a busy machine.
vi.setConfig({ testTimeout: 30_000 });
vi.mock('../sweep/LiveEcgSweep', () => ({ LiveEcgSweep: () => null }));
// The clinic's sensor list has its own tests; here only the dialog around it matters.
vi.mock('../devices/ClinicDevicePanel', () => ({ ClinicDevicePanel: () => <p>Clinic devices</p> }));

const CHEN = [
  { id: 61, first_name: 'Maya', last_name: 'Chen', dob: '1985-04-12T00:00:00.000Z', phone: '5551234567' },
  { id: 62, first_name: 'Leo', last_name: 'Chen', dob: '1991-09-03T00:00:00.000Z', phone: '5551234567' },
];
const TWINS = [
  { id: 63, first_name: 'Ella', last_name: 'Park', dob: '2001-06-15T00:00:00.000Z' },
  { id: 64, first_name: 'Emma', last_name: 'Park', dob: '2001-06-15T00:00:00.000Z' },
];
const SOLO = [{ id: 7, first_name: 'Ann', last_name: 'Lee', dob: '1990-05-01T00:00:00.000Z' }];

interface Seen {
  method: string;
  url: URL;
  body: unknown;
}
const seen: Seen[] = [];
let uploadAnswers: { status: number; body: unknown }[] = [];
const server = setupServer(
  http.all(`${TEST_API}/*`, async ({ request }) => {
    const url = new URL(request.url);
    const body = request.method === 'POST' ? await request.json() : undefined;
    seen.push({ method: request.method, url, body });
    const byPhone = /^\/api\/patient\/by-phone\/(\d+)\/multi$/.exec(url.pathname);
    if (byPhone) {
      const list = { '5551234567': CHEN, '5557654321': TWINS, '5550000007': SOLO }[byPhone[1]];
      if (byPhone[1] === '5559999999') return HttpResponse.json({ message: 'Database is down' }, { status: 500 });
      return HttpResponse.json(list ?? []);
    }
    if (url.pathname.startsWith('/api/heart-rate-sessions/patient/')) {
      const next = uploadAnswers.shift() ?? {
        status: 201,
        body: { id: 901, aiInsights: { vyqScore: 72, readinessColor: 'yellow', readinessLevel: 'Caution', kioskMessage: ' Ease in today. ', biologicalAge: { estimate: '38' } } },
      };
      return HttpResponse.json(next.body as never, { status: next.status });
    }
    if (url.pathname.endsWith('/feedback')) return HttpResponse.json({ success: true });
    return HttpResponse.json({ message: 'unexpected' }, { status: 404 });
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());

let bridge: FakeBridge & { uninstall(): void };
let store: StateStore;
let chime: ReturnType<typeof vi.fn<() => void>>;
// The demo user's sensor streams the simulated trace.
const DEMO_USER = { id: 70, email: 'demo@clinic.test' };
const userService = { getMyUser: vi.fn(async () => buildUser({ ...DEMO_USER, full_name: 'Demo User' })) };

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-03-01T09:00:00Z'), toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  bridge = installFakeBridge({ platform: 'linux', bluetoothInitialized: true });
  seen.length = 0;
  uploadAnswers = [];
  chime = vi.fn<() => void>();
  store = createTestStore({ user: DEMO_USER, organization: { id: 1, name: 'Riverside Clinic' } });
  store.dispatch(selectDevice({ id: DEMO_ADDRESS, name: 'JQX600-Velmora', type: 'bluetooth' }));
  store.dispatch(setDeviceStatus('connected'));
  store.dispatch(setKioskMode(true));
});
afterEach(() => {
  cleanup();
  bridge.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__velmoraKeyboard;
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const click = (name: string | RegExp) => act(async () => fireEvent.click(screen.getByRole('button', { name })));
const mount = () => renderScanPage(store, <KioskPage userService={userService} chime={chime} />, '/kiosk');
const phoneField = () => screen.getByLabelText('Mobile number') as HTMLInputElement;
const lookups = () => seen.filter((s) => s.url.pathname.startsWith('/api/patient/by-phone/'));
const uploads = () => seen.filter((s) => s.method === 'POST' && s.url.pathname.startsWith('/api/heart-rate-sessions/patient/'));

async function typePhone(text: string) {
  await act(async () => fireEvent.change(phoneField(), { target: { value: text } }));
  await advance(0);
}
async function toIdentify() {
  mount();
  await click('Get My Score');
  await advance(60);
}
async function toContext(phone = '5550000007') {
  await toIdentify();
  await typePhone(phone);
  await advance(10);
  expect(screen.getByText('Anything to Note?')).toBeTruthy();
}
async function untilText(text: string | RegExp, limitMs = 200_000) {
  for (let t = 0; t < limitMs && !screen.queryByText(text); t += 500) await advance(500);
  return screen.queryByText(text);
}

describe('phone field and lookup', () => {
  it('keeps ten digits grouped 3-3-4 and looks up at the tenth digit with the clinic', async () => {
    await toIdentify();
    expect(document.activeElement).toBe(phoneField());
    await typePhone('(555) 12');
    expect(phoneField().value).toBe('555-12');
    expect(lookups()).toHaveLength(0);
    await typePhone('555-123-456');
    expect(phoneField().value).toBe('555-123-456');
    expect(lookups()).toHaveLength(0);
    await typePhone('555123456789');
    expect(phoneField().value).toBe('555-123-4567');
    await advance(10);
    expect(lookups().map((s) => s.url.pathname + s.url.search)).toEqual(['/api/patient/by-phone/5551234567/multi?orgId=1']);
    // Two people share the number: the birthday check opens.
    expect(screen.getByText('Confirm Your Date of Birth')).toBeTruthy();
  });

  it('six digits and Continue ask for a valid number; a failed lookup reads as not found; Enter looks up', async () => {
    await toIdentify();
    await typePhone('555123');
    await click('Continue');
    expect(screen.getByRole('alert').textContent).toBe('Please enter a valid phone number.');
    expect(lookups()).toHaveLength(0);
    await typePhone('5559999999');
    await advance(10);
    expect(screen.getByRole('alert').textContent).toBe('No patient found with this phone number. Please check with staff.');
    await typePhone('5550001');
    await act(async () => fireEvent.keyDown(phoneField(), { key: 'Enter' }));
    await advance(10);
    expect(lookups().at(-1)?.url.pathname).toBe('/api/patient/by-phone/5550001/multi');
    expect(screen.getByRole('alert').textContent).toBe('No patient found with this phone number. Please check with staff.');
    expect(toastMessages()).toEqual([]);
  });

  it('while the on-screen keyboard is up the error is also a toast', async () => {
    window.__velmoraKeyboard = { height: 300 };
    await toIdentify();
    await typePhone('12');
    await click('Continue');
    expect(toastMessages()).toContain('Please enter a valid phone number.');
  });

  it('"← Back" clears the digits and returns to the welcome screen', async () => {
    await toIdentify();
    await typePhone('555');
    await click('← Back');
    expect(screen.getByText('Your Readiness in Seconds')).toBeTruthy();
    await click('Get My Score');
    expect(phoneField().value).toBe('');
  });
});

describe('date-of-birth check', () => {
  async function pickDate(text: string) {
    const input = document.getElementById('kiosk-dob-verify') as HTMLInputElement;
    await act(async () => {
      fireEvent.focus(input);
      fireEvent.input(input, { target: { value: text } });
    });
  }

  it('the birthday picks one of two; twins need the first name; a wrong name is refused', async () => {
    await toIdentify();
    await typePhone('5551234567');
    await advance(10);
    await click('Confirm');
    expect(screen.getByRole('alert').textContent).toBe('Please enter your date of birth.');
    await pickDate('04/12/1985');
    await click('Confirm');
    expect(screen.getByText('Anything to Note?')).toBeTruthy();
    expect(screen.getByText('Maya Chen')).toBeTruthy();

    await click('Not me! Go back.');
    await typePhone('5557654321');
    await advance(10);
    await pickDate('06/15/2001');
    await click('Confirm');
    expect(screen.getByText('Please also enter your first name to confirm.')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
    const name = screen.getByPlaceholderText('First name');
    await act(async () => fireEvent.change(name, { target: { value: 'Anna' } }));
    await act(async () => fireEvent.keyDown(name, { key: 'Enter' }));
    expect(screen.getByRole('alert').textContent).toBe("We couldn't verify your identity. Please check with staff.");
    await act(async () => fireEvent.change(name, { target: { value: ' EMMA ' } }));
    await click('Confirm');
    expect(screen.getByText('Emma Park')).toBeTruthy();
  });
});

describe('countdown and scan', () => {
  it('counts 5, 4, 3, 2, 1 and starts scanning 5 s after "Start Scan"; "Staff Exit" hides while scanning', async () => {
    const start = vi.spyOn(RozevAzuriro.prototype, 'start');
    await toContext();
    expect(screen.getByRole('button', { name: 'Staff Exit' })).toBeTruthy();
    await click('Start Scan');
    const shown = [screen.getByTestId('kiosk-countdown').textContent];
    for (let i = 0; i < 4; i++) {
      await advance(1000);
      shown.push(screen.getByTestId('kiosk-countdown').textContent);
    }
    expect(shown).toEqual(['5', '4', '3', '2', '1']);
    expect(start).not.toHaveBeenCalled();
    await advance(999);
    expect(start).not.toHaveBeenCalled();
    await advance(1);
    expect(start).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: 'Cancel Scan' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Staff Exit' })).toBeNull();
  });

  it('"Cancel" in the countdown resets to welcome and never starts the engine', async () => {
    const start = vi.spyOn(RozevAzuriro.prototype, 'start');
    await toContext();
    await click('Start Scan');
    await advance(2000);
    await click('Cancel');
    await advance(10_000);
    expect(start).not.toHaveBeenCalled();
    expect(screen.getByText('Your Readiness in Seconds')).toBeTruthy();
  });
});

describe('outcomes', () => {
  async function scanToEnd(tags: string[] = []) {
    await toContext();
    for (const tag of tags) await click(tag);
    await click('Start Scan');
    await advance(5000);
    for (let i = 0; i < 200 && uploads().length === 0; i++) await advance(1000);
    await advance(10);
  }

  it('a valid answer: one upload with the kiosk body, the chime, the result with score, message and biological age', async () => {
    await scanToEnd(['Travel', 'Poor Sleep']);
    expect(uploads()).toHaveLength(1);
    const [post] = uploads();
    expect(post.url.pathname + post.url.search).toBe('/api/heart-rate-sessions/patient/7?orgId=1');
    const body = post.body as Record<string, unknown>;
    expect(body).toMatchObject({ device_name: 'JQX600-Velmora', device_model: 'Now', kioskMode: true, tags: ['Travel', 'Poor Sleep'] });
    expect('description' in body).toBe(false);
    expect(body.duration as number).toBeGreaterThanOrEqual(90);
    expect(body.duration as number).toBeLessThan(90.5);
    expect(chime).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('kiosk-score').textContent).toBe('72');
    expect((screen.getByTestId('kiosk-score') as HTMLElement).style.color).toBe('rgb(245, 158, 11)');
    expect(screen.getByText('Caution')).toBeTruthy();
    expect(screen.getByText('Hi, Ann')).toBeTruthy();
    expect(screen.getByText('Ease in today.')).toBeTruthy();
    expect(screen.getByText('Biological Age 38 yrs')).toBeTruthy();

    // "Somewhat" → "Choose Again" → "Somewhat" → "Submit": one feedback, then back to welcome.
    await click('Somewhat');
    expect(screen.getByText('Good insight, your body may be adapting.')).toBeTruthy();
    await click('Choose Again');
    await click('Somewhat');
    await click('Submit');
    await advance(10);
    const feedback = seen.filter((s) => s.url.pathname.endsWith('/feedback'));
    expect(feedback.map((s) => [s.url.pathname + s.url.search, s.body])).toEqual([['/api/patient/report/901/feedback?orgId=1', { feedback: 1 }]]);
    expect(screen.getByText('Your Readiness in Seconds')).toBeTruthy();
    await click('Get My Score');
    expect(phoneField().value).toBe('');
  });

  it('the page keeps one audio context for its chimes and gives it back when it goes', async () => {
    const contexts: { closed: number }[] = [];
    class FakeAudioContext {
      readonly currentTime = 1;
      readonly destination = {};
      readonly record = { closed: 0 };
      constructor() {
        contexts.push(this.record);
      }
      createOscillator() {
        return { type: '', frequency: { setValueAtTime() {} }, connect() {}, start() {}, stop() {} };
      }
      createGain() {
        return { gain: { setValueAtTime() {}, linearRampToValueAtTime() {}, exponentialRampToValueAtTime() {} }, connect() {} };
      }
      async close() {
        this.record.closed += 1;
      }
    }
    vi.stubGlobal('AudioContext', FakeAudioContext);
    try {
      const page = renderScanPage(store, <KioskPage userService={userService} />, '/kiosk');
      await click('Get My Score');
      await advance(60);
      await typePhone('5550000007');
      await advance(10);
      await click('Start Scan');
      await advance(5000);
      for (let i = 0; i < 200 && uploads().length === 0; i++) await advance(1000);
      await advance(10);
      expect(screen.getByText('Does this match how you feel today?')).toBeTruthy();
      expect(contexts).toEqual([{ closed: 0 }]);
      page.unmount();
      expect(contexts).toEqual([{ closed: 1 }]);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('a chime that throws still reaches the result', async () => {
    // The real chime swallows its own failures; a context that throws on creation must not stop the page.
    const { createChime } = await import('./chime');
    const refused = createChime(() => {
      throw new Error('AudioContext refused');
    });
    chime.mockImplementation(() => refused.play());
    await scanToEnd();
    expect(screen.getByText('Does this match how you feel today?')).toBeTruthy();
  });

  it.each([
    ['isValidScan false', { status: 201, body: { id: 5, aiInsights: { isValidScan: false, vyqScore: 10 } } }, 'This scan was not valid. Please try again.', 'welcome'],
    ['a server message', { status: 503, body: { message: 'Service is resting' } }, 'Service is resting', 'identify'],
    ['a message naming isValidScan=false', { status: 422, body: { message: 'Rejected: isValidScan=false' } }, 'Rejected: isValidScan=false', 'welcome'],
  ])('%s: the toast, the step; back on identify the patient keeps digits and tags, the welcome screen is for the next person', async (_, answer, toast, step) => {
    uploadAnswers = [answer];
    await scanToEnd(['Illness']);
    expect(toastMessages()).toContain(toast);
    expect(chime).not.toHaveBeenCalled();
    if (step === 'welcome') {
      expect(screen.getByText('Your Readiness in Seconds')).toBeTruthy();
      await click('Get My Score');
      // Nothing of the last person shows to the next: neither the number nor, once identified, the tags.
      expect(phoneField().value).toBe('');
      await typePhone('5550000007');
      await advance(10);
      expect(screen.getByRole('button', { name: 'Illness' }).getAttribute('aria-pressed')).toBe('false');
      return;
    }
    expect(phoneField().value).toBe('555-000-0007');
    await click('Continue');
    await advance(10);
    expect(screen.getByRole('button', { name: 'Illness' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('an engine abort: its reason as a toast, back to identify with the tags kept, nothing uploaded', async () => {
    vi.spyOn(RozevAzuriro.prototype, 'ingest').mockImplementation(() => undefined);
    await toContext();
    await click('High Stress');
    await click('Start Scan');
    expect(await untilText('Enter Your Mobile Number', 400_000)).toBeTruthy();
    expect(toastMessages()).toEqual(['Could not detect a stable heartbeat in 45s']);
    await advance(200_000);
    expect(uploads()).toHaveLength(0);
    expect(phoneField().value).toBe('555-000-0007');
    await click('Continue');
    await advance(10);
    expect(screen.getByRole('button', { name: 'High Stress' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('"Cancel Scan" late in the scan (after the calibrating and scanning texts): the tick that would have finished it uploads nothing', async () => {
    await toContext();
    await click('Start Scan');
    await advance(5000);
    expect(await untilText("Hold still — we'll start as soon as your signal is stable.")).toBeTruthy();
    for (let i = 0; i < 200 && !/^0:0\d$/.test(screen.queryByTestId('kiosk-clock')?.querySelector('strong')?.textContent ?? ''); i++) await advance(500);
    expect(screen.getByText("Keep the device steady. We're reading your heart rate variability.")).toBeTruthy();
    await click('Cancel Scan');
    await advance(200_000);
    expect(uploads()).toHaveLength(0);
    expect(screen.getByText('Your Readiness in Seconds')).toBeTruthy();
  });
});

describe('staff exit', () => {
  const tap = () => act(async () => fireEvent.click(screen.getByTestId('kiosk-logo')));

  it('five quick taps open "Exit Kiosk Mode"; four, a pause over 2 s and one do not', async () => {
    mount();
    for (let i = 0; i < 4; i++) {
      await tap();
      await advance(1900);
    }
    await advance(200);
    await tap();
    expect(screen.queryByText('Exit Kiosk Mode')).toBeNull();
    for (let i = 0; i < 4; i++) {
      await tap();
      await advance(1999);
    }
    expect(screen.getByText('Exit Kiosk Mode')).toBeTruthy();
  });

  it('without a connected sensor the connect dialog opens; closing it opens the exit, closing that the connect dialog', async () => {
    store.dispatch(setDeviceStatus('disconnected'));
    mount();
    expect(screen.getByText('No device is connected. Connect one below to continue.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Get My Score' })).toBeNull();
    await act(async () => fireEvent.click(screen.getAllByRole('button', { name: 'Close' }).at(-1)!));
    await advance(500);
    expect(screen.getByText('Exit Kiosk Mode')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getAllByRole('button', { name: 'Close' }).at(-1)!));
    await advance(500);
    expect(screen.getByText('No device is connected. Connect one below to continue.')).toBeTruthy();
    act(() => {
      store.dispatch(setDeviceStatus('connected'));
    });
    await advance(500);
    expect(screen.queryByText('No device is connected. Connect one below to continue.')).toBeNull();
  });

  it('leaves for "/dashboard" when kiosk mode goes off; refreshes the user on entry', async () => {
    mount();
    expect(userService.getMyUser).toHaveBeenCalled();
    act(() => {
      store.dispatch(setKioskMode(false));
    });
    expect(screen.getByTestId('location').textContent).toBe('/dashboard');
  });
});
