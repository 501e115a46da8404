// The page-to-native bridge of the real program: answers, permission refusals (also
// for remote content), the program's own commands, bad messages and channels.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { addFrame, FRAMING_PAGE, inFirstFrame, startRemoteSite, type RemoteSite } from '../lib/remote';
import { launchVelmora, processGone, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';
import { startStandins, type Standins } from '../lib/standins';

let display: PrivateDisplay;
let app: Velmora;
let remote: RemoteSite;
let remoteOrigin: string;

let standins: Standins;
beforeAll(async () => {
  standins = await startStandins({ identity: false });
  display = await startDisplay();
  app = await launchVelmora({ display: display.display, settings: standins.settings });
  await waitForPage(app);
  remote = await startRemoteSite();
  remoteOrigin = remote.origin;
});
afterAll(async () => {
  await standins?.stop();
  await app?.quit();
  if (app) removeDirs(app.dirs);
  remote?.close();
  await display?.stop();
});

const acl = (cmd: string) => `Command ${cmd} not allowed by ACL`;

test('"plugin:app|version" answers "0.11.0"', async () => {
  expect(await app.call('plugin:app|version')).toEqual({ ok: '0.11.0' });
  expect(await app.call('plugin:app|name')).toEqual({ ok: 'Velmora' });
});

test('append_debug_log appends its line to contact_debug.log', async () => {
  expect(await app.call('append_debug_log', { message: 'first line' })).toEqual({ ok: null });
  expect(await app.call('append_debug_log', { message: 'second line' })).toEqual({ ok: null });
  expect(readFileSync(app.debugLog, 'utf8')).toBe('first line\nsecond line\n');
  expect(await app.call('append_debug_log', { message: 5 })).toEqual({
    err: 'invalid args `message` for command `append_debug_log`: invalid type: integer `5`, expected a string',
  });
  expect(readFileSync(app.debugLog, 'utf8')).toBe('first line\nsecond line\n');
});

test('commands the tables do not grant are refused with the ACL text', async () => {
  for (const cmd of ['plugin:window|close', 'plugin:process|exit', 'plugin:log|log'])
    expect(await app.call(cmd), cmd).toEqual({ err: acl(cmd) });
});

test('an unknown native command gets the not-found text', async () => {
  expect(await app.call('no_such_command')).toEqual({ err: 'Command no_such_command not found' });
  expect(await app.call('Append_debug_log', { message: 'x' })).toEqual({ err: 'Command Append_debug_log not found' });
});

test('a call whose answer is dropped unanswered is rejected instead of waiting forever', async () => {
  expect(await app.call('test_drop_reply')).toEqual({ err: 'Command test_drop_reply ended without an answer' });
  expect(await app.call('plugin:app|version')).toEqual({ ok: '0.11.0' });
});

test('malformed messages get a clear rejection and the bridge keeps working', async () => {
  const answers = await app.session.executeAsync<unknown[]>(
    `const done = arguments[arguments.length - 1];
     const n = window.__velmoraNative;
     Promise.all([
       n.postMessage('append_debug_log'),
       n.postMessage({}),
       n.postMessage({ cmd: 5 }),
       n.postMessage({ cmd: 'append_debug_log', args: [1, 2] }),
       n.postMessage({ cmd: 'append_debug_log', args: { message: 'x'.repeat(70 * 1024 * 1024) } }),
       n.postMessage({ cmd: 'plugin:app|version' }),
     ]).then(done, (e) => done(String(e)));`,
    [],
    60_000,
  );
  expect(answers).toEqual([
    { err: 'invalid IPC message: expected an object with `cmd` and `args`' },
    { err: 'invalid IPC message: missing command name `cmd`' },
    { err: 'invalid IPC message: `cmd` must be a non-empty string' },
    { err: 'invalid IPC message: `args` must be an object' },
    { err: expect.stringMatching(/^invalid IPC message: \d+ bytes exceed the limit of 67108864$/) },
    { ok: '0.11.0' },
  ]);
});

test('a remote page in main, or a remote frame, is granted nothing', async () => {
  await app.session.navigate(`${remoteOrigin}/`);
  try {
    // The local page's own router may still move it while the navigation starts: call only
    // once the remote document is the one in the window.
    await until(
      () => app.session.execute<string>('return location.origin;'),
      (origin) => origin === remoteOrigin,
      10_000,
    );
    for (const cmd of ['plugin:app|version', 'plugin:event|listen', 'append_debug_log'])
      expect(await app.call(cmd, { message: 'remote' }), cmd).toEqual({ err: acl(cmd) });
  } finally {
    await app.session.navigate(FRAMING_PAGE);
  }
  await waitForPage(app);
  await addFrame(app, `${remoteOrigin}/frame`);
  await inFirstFrame(app, async () =>
    expect(await app.call('plugin:app|version')).toEqual({ err: acl('plugin:app|version') }),
  );
  expect(await app.call('plugin:app|version')).toEqual({ ok: '0.11.0' });
});

// Sends each text to the shell as the relay receives it (so that it arrives exactly as
// written) and resolves with the answers in order.
const sendRawScript = `const [texts, done] = arguments;
  const answers = new Map();
  const listener = (e) => {
    const cut = e.detail.indexOf('\\n');
    const id = Number(e.detail.slice(0, cut));
    if (id < 900000) return;
    answers.set(id, JSON.parse(e.detail.slice(cut + 1)));
    if (answers.size < texts.length) return;
    window.removeEventListener('velmora:answer', listener);
    done(texts.map((_, i) => answers.get(900000 + i)));
  };
  window.addEventListener('velmora:answer', listener);
  texts.forEach((t, i) => window.dispatchEvent(new CustomEvent('velmora:call', { detail: 900000 + i + '\\n' + t })));`;

test('a message that names `cmd` or `args` twice is refused with one text and calls nothing', async () => {
  const twice = (key: string) => ({ err: `invalid IPC message: \`${key}\` appears more than once` });
  const log = '"args":{"message":"must not be written"}';
  const cases: [string, { err: string }][] = [
    [`{"cmd":"append_debug_log",${log},"cmd":"append_debug_log"}`, twice('cmd')],
    [`{"cmd":"plugin:app|version","cmd":"append_debug_log",${log}}`, twice('cmd')],
    // A granted name, then one the tables refuse; and the other way round.
    [`{"cmd":"append_debug_log",${log},"cmd":"plugin:window|close"}`, twice('cmd')],
    [`{"cmd":"plugin:window|close","cmd":"append_debug_log",${log}}`, twice('cmd')],
    // An escaped key is the same key.
    [`{"cmd":"append_debug_log",${log},"\\u0063md":"append_debug_log"}`, twice('cmd')],
    [`{${log},"cmd":"append_debug_log","\\u0063md":"plugin:window|close"}`, twice('cmd')],
    [`{"cmd":"append_debug_log",${log},"args":{"message":"neither"}}`, twice('args')],
  ];
  const texts = cases.map(([text]) => text);
  await app.session.navigate(FRAMING_PAGE);
  await waitForPage(app);
  const before = readFileSync(app.debugLog, 'utf8');

  const local = await app.session.executeAsync<unknown[]>(sendRawScript, [texts]);
  expect(local).toEqual(cases.map(([, answer]) => answer));

  // From a remote frame the name read ahead of the parse meets the same refusal (only a
  // repeated `args`, after a single name the tables refuse, gets the ACL text).
  await addFrame(app, `${remoteOrigin}/frame`);
  const remoteAnswers = await inFirstFrame(app, () => app.session.executeAsync<unknown[]>(sendRawScript, [texts]));
  expect(remoteAnswers).toEqual(cases.map(([, answer], i) => (i === cases.length - 1 ? { err: acl('append_debug_log') } : answer)));

  expect(readFileSync(app.debugLog, 'utf8')).toBe(before);
  expect(processGone(app.pid)).toBe(false);
  expect(await app.call('plugin:app|version')).toEqual({ ok: '0.11.0' });
});

// Text of a call whose arguments hold `keys` keys, with the command first or last.
const manyKeysScript = `window.__manyKeys = (cmd, keys, cmdFirst) => {
  const parts = [];
  for (let i = 0; i < keys; i += 1) parts.push('"k' + i + '":' + i);
  const args = '"args":{' + parts.join(',') + '}';
  const cmdPart = '"cmd":' + JSON.stringify(cmd);
  return '{' + (cmdFirst ? cmdPart + ',' + args : args + ',' + cmdPart) + '}';
};`;

test("a remote frame's 100,000-key calls are refused with the ACL text while local calls answer", async () => {
  await app.session.navigate(FRAMING_PAGE);
  await waitForPage(app);
  await addFrame(app, `${remoteOrigin}/frame`);
  // Sent as the relay receives them, so that the key order is the sender's.
  await inFirstFrame(app, () =>
    app.session.execute(
      `${manyKeysScript}
       const answers = [];
       window.__remoteAnswers = answers;
       let id = 1000;
       window.addEventListener('velmora:answer', (e) => answers.push(e.detail.slice(e.detail.indexOf('\\n') + 1)));
       for (const [cmd, first] of [['plugin:app|version', true], ['append_debug_log', true], ['plugin:app|version', false]])
         window.dispatchEvent(new CustomEvent('velmora:call', { detail: (id += 1) + '\\n' + __manyKeys(cmd, 100000, first) }));`,
    ),
  );
  expect(await app.call('plugin:app|version')).toEqual({ ok: '0.11.0' });
  const answers = await inFirstFrame(app, () =>
    app.session.executeAsync<unknown[]>(
      `const done = arguments[arguments.length - 1];
       const poll = () => window.__remoteAnswers.length >= 3 ? done(window.__remoteAnswers.map((a) => JSON.parse(a))) : setTimeout(poll, 20);
       poll();`,
    ),
  );
  expect(answers).toEqual([
    { err: acl('plugin:app|version') },
    { err: acl('append_debug_log') },
    { err: acl('plugin:app|version') },
  ]);
  // A local call with as many keys is read in full, its keys in their order.
  const local = await app.session.executeAsync<string>(
    `const done = arguments[arguments.length - 1];
     const value = {};
     for (let i = 0; i < 100000; i += 1) value['k' + ((i * 7919) % 100000)] = i;
     window.__velmoraNative.postMessage({ cmd: 'test_echo', args: { value } }).then((a) => {
       const keys = Object.keys(a.ok ?? {});
       const sent = Object.keys(value);
       done(keys.length === sent.length && keys.every((k, i) => k === sent[i] && a.ok[k] === i) ? 'echoed' : JSON.stringify(a).slice(0, 200));
     }, (e) => done(String(e)));`,
  );
  expect(local).toBe('echoed');
});

test('calls are dispatched in the order sent, large ones parsed elsewhere included', async () => {
  await app.session.navigate('app://localhost/index.html');
  await waitForPage(app);
  const before = readFileSync(app.debugLog, 'utf8');
  const answers = await app.session.executeAsync<unknown[]>(
    `const done = arguments[arguments.length - 1];
     const log = (message) => window.__velmoraNative.postMessage({ cmd: 'append_debug_log', args: { message } });
     Promise.all([log('a'.repeat(4 << 20)), log('small 1'), log('b'.repeat(300 * 1024)), log('small 2'), log('c'.repeat(1 << 20))])
       .then(done, (e) => done(String(e)));`,
  );
  expect(answers).toEqual(Array(5).fill({ ok: null }));
  const lines = readFileSync(app.debugLog, 'utf8').slice(before.length).split('\n');
  expect(lines.map((l) => (l.length > 20 ? `${l[0]} x ${l.length}` : l))).toEqual([
    `a x ${4 << 20}`,
    'small 1',
    `b x ${300 * 1024}`,
    'small 2',
    `c x ${1 << 20}`,
    '',
  ]);
});

test('200,000 awaited calls, answered at once and from another thread, all answer right', async () => {
  await app.session.navigate('app://localhost/index.html');
  await waitForPage(app);
  const report = await app.session.executeAsync<{ calls: number; wrong: string[] }>(
    `const [total, inFlight, done] = arguments;
     const n = window.__velmoraNative;
     const wrong = [];
     let next = 0;
     const worker = async () => {
       while (next < total) {
         const i = next++;
         const value = i % 3 ? 'v' + i : { i, s: 'x'.repeat(i % 50) };
         const answer = await n.postMessage({ cmd: 'test_echo', args: { value, later: i % 2 === 1 } });
         if (JSON.stringify(answer) !== JSON.stringify({ ok: value }) && wrong.length < 5)
           wrong.push(i + ': ' + JSON.stringify(answer));
       }
     };
     Promise.all(Array.from({ length: inFlight }, worker)).then(() => done({ calls: next, wrong }), (e) => done({ calls: next, wrong: [String(e)] }));`,
    [200_000, 256],
    170_000,
  );
  expect(report).toEqual({ calls: 200_000, wrong: [] });
  expect(processGone(app.pid)).toBe(false);
  expect(await app.call('plugin:app|version')).toEqual({ ok: '0.11.0' });
}, 180_000);

// A local document without the interface (one of its own scripts, shown as text), so
// that the test receives the channel values itself.
async function openBarePage(): Promise<void> {
  await app.session.navigate('app://localhost/index.html');
  await waitForPage(app);
  const script = await app.session.execute<string>(`return document.querySelector('script[type=module]').src`);
  await app.session.navigate(script);
  await app.session.execute(
    `const got = new Map();
     window.__received = got;
     window.__velmoraIpc = { deliver(id, seq, value) {
       if (!got.has(id)) got.set(id, []);
       got.get(id).push([seq, value]);
     } };`,
  );
}

test('10,000 values from a worker thread on two interleaved channels arrive in order', async () => {
  await openBarePage();
  const count = 10_000;
  const answer = await app.call('test_stream', { first: '__CHANNEL__:11', second: '__CHANNEL__:12', count });
  expect(answer).toEqual({ ok: { first: true, second: true } });
  const report = await app.session.executeAsync<{ first: string; second: string }>(
    `const [count, done] = arguments;
     const check = (id, valueOf) => {
       const list = window.__received.get(id) ?? [];
       if (list.length !== count) return 'count ' + list.length;
       for (let i = 0; i < count; i += 1)
         if (list[i][0] !== i || valueOf(list[i][1]) !== i) return 'out of order at ' + i;
       return 'ok';
     };
     const started = Date.now();
     const poll = () => {
       const a = check(11, (v) => v), b = check(12, (v) => v.n);
       if ((a === 'ok' && b === 'ok') || Date.now() - started > 20000) done({ first: a, second: b });
       else setTimeout(poll, 20);
     };
     poll();`,
    [count],
  );
  expect(report).toEqual({ first: 'ok', second: 'ok' });
});

test('after a reload, the next send on an earlier channel reports failure', async () => {
  await openBarePage();
  expect(await app.call('test_hold', { channel: '__CHANNEL__:21' })).toEqual({ ok: null });
  expect(await app.call('test_send_held', { value: 'before' })).toEqual({ ok: true });
  await app.session.refresh();
  expect(await app.call('test_send_held', { value: 'after' })).toEqual({ ok: false });
});

test('events: a page listener receives what the page emits', async () => {
  await openBarePage();
  const id = await app.call('plugin:event|listen', { event: 'probe', target: { kind: 'Any' }, handler: '__CHANNEL__:31' });
  expect(typeof id.ok).toBe('number');
  expect(await app.call('plugin:event|emit', { event: 'probe', payload: { n: 1 } })).toEqual({ ok: null });
  const got = await app.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const poll = () => { const l = window.__received.get(31); if (l) done(l); else setTimeout(poll, 20); };
     poll();`,
  );
  expect(got).toEqual([[0, { event: 'probe', id: id.ok, payload: { n: 1 } }]]);
  expect(await app.call('plugin:event|unlisten', { event: 'probe', eventId: id.ok })).toEqual({ ok: null });
});

test("the web view's editing shortcuts work (no menu of ours takes them)", async () => {
  await app.session.navigate('app://localhost/index.html');
  await waitForPage(app);
  await app.session.execute(
    `const input = document.createElement('input'); input.id = 'probe'; document.body.appendChild(input); input.focus();`,
  );
  const found = (await app.session.command('POST', '/element', { using: 'css selector', value: '#probe' })) as Record<
    string,
    string
  >;
  const element = Object.values(found)[0];
  const ctrl = '\uE009';
  const release = '\uE000';
  // Type, select all and cut, paste twice: the clipboard and the selection work.
  await app.session.command('POST', `/element/${element}/value`, { text: `velmora${ctrl}ax${release}` });
  expect(await app.session.execute(`return document.getElementById('probe').value`)).toBe('');
  await app.session.command('POST', `/element/${element}/value`, { text: `${ctrl}vv${release}` });
  expect(await app.session.execute(`return document.getElementById('probe').value`)).toBe('velmoravelmora');
});
