// A local document without the interface in the real program, where a suite receives
// channel values itself: each delivery is kept with its arrival number and its
// wall-clock arrival time (ms).
import type { Velmora } from '../lib/velmora';
import { waitForPage } from '../lib/velmora';

export type Delivery = { seq: number; value: unknown; at: number; ms: number };

export async function openRecordingPage(v: Velmora): Promise<void> {
  await v.session.navigate('app://localhost/index.html');
  await waitForPage(v);
  const src = await v.session.execute<string>(`return document.querySelector('script[type=module]').src`);
  await v.session.navigate(src);
  await v.session.execute(
    `let arrival = 0;
     const got = {};
     window.__got = got;
     window.__velmoraIpc = { deliver(id, seq, value) {
       (got[id] ??= []).push({ seq, value, at: arrival++, ms: performance.timeOrigin + performance.now() });
     } };`,
  );
}

export function received(v: Velmora, id: number): Promise<Delivery[]> {
  return v.session.execute<Delivery[]>(`return window.__got[arguments[0]] ?? [];`, [id]);
}

export async function receivedAtLeast(v: Velmora, id: number, count: number, timeoutMs = 30_000): Promise<Delivery[]> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const got = await received(v, id);
    if (got.length >= count || Date.now() > deadline) return got;
    await new Promise((r) => setTimeout(r, 100));
  }
}

export const channel = (id: number) => `__CHANNEL__:${id}`;
export const gattway = (cmd: string) => `plugin:gattway|${cmd}`;
