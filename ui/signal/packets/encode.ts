// Builders of well-formed packets (the demo sensor, fixtures and benchmarks stream real packets).
import { roundHalfUp } from '../rounding';
import { TAG_PLAIN, TAG_SEQUENCED } from './decode';

function clampSample(v: number): number {
  const r = roundHalfUp(v);
  return r < -32768 ? -32768 : r > 32767 ? 32767 : r;
}

function finish(out: Uint8Array): Uint8Array {
  let sum = 0;
  for (let i = 0; i < out.length - 1; i++) sum = (sum + out[i]) & 0xff;
  out[out.length - 1] = sum;
  return out;
}

function writeSample(out: Uint8Array, at: number, v: number): void {
  const u = clampSample(v) & 0xffff;
  out[at] = u >> 8;
  out[at + 1] = u & 0xff;
}

/** 0xA2 packet of up to 126 samples: tag, length, samples, checksum. */
export function encodePlainPacket(samples: ArrayLike<number>): Uint8Array {
  const n = Math.min(samples.length, 126);
  const out = new Uint8Array(2 * n + 3);
  out[0] = TAG_PLAIN;
  out[1] = out.length;
  for (let i = 0; i < n; i++) writeSample(out, 2 + 2 * i, samples[i]);
  return finish(out);
}

/** 0xA3 packet of up to 125 samples: tag, length, sequence number, samples, checksum. */
export function encodeSequencedPacket(seq: number, samples: ArrayLike<number>): Uint8Array {
  const n = Math.min(samples.length, 125);
  const out = new Uint8Array(2 * n + 4);
  out[0] = TAG_SEQUENCED;
  out[1] = out.length;
  out[2] = seq & 0xff;
  for (let i = 0; i < n; i++) writeSample(out, 3 + 2 * i, samples[i]);
  return finish(out);
}
