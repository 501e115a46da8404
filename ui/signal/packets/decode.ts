// Decoding of one sensor notification payload into raw signed 16-bit samples.

export type PacketBytes = ArrayLike<number>;

export const TAG_PLAIN = 0xa2;
export const TAG_SEQUENCED = 0xa3;
export const TAG_MASKED = 0xa4;

export type DecodedPacket =
  | { ok: true; tag: number; samples: Int16Array }
  | { ok: false };

const REJECTED: DecodedPacket = { ok: false };

function byteAt(bytes: PacketBytes, i: number): number {
  return bytes[i] & 0xff;
}

function sampleFrom(high: number, low: number): number {
  const v = high * 256 + low;
  return v >= 32768 ? v - 65536 : v;
}

function checksumMatches(bytes: PacketBytes): boolean {
  const last = bytes.length - 1;
  let sum = 0;
  for (let i = 0; i < last; i++) sum = (sum + byteAt(bytes, i)) & 0xff;
  return sum === byteAt(bytes, last);
}

/** Samples of the packet in order (possibly none), or a rejection. Never throws. */
export function decodeSensorPacket(bytes: PacketBytes): DecodedPacket {
  if (bytes == null || typeof bytes.length !== 'number' || bytes.length < 4) return REJECTED;
  const tag = byteAt(bytes, 0);
  if (tag !== TAG_PLAIN && tag !== TAG_SEQUENCED && tag !== TAG_MASKED) return REJECTED;
  if (tag !== TAG_MASKED && !checksumMatches(bytes)) return REJECTED;

  const len = Math.min(byteAt(bytes, 1), bytes.length);
  const first = tag === TAG_PLAIN ? 2 : 3;
  const mask = tag === TAG_MASKED ? (len ^ byteAt(bytes, 2)) & 0xff : 0;
  const count = len - 2 > first ? Math.ceil((len - 2 - first) / 2) : 0;
  const samples = new Int16Array(count);
  for (let n = 0, k = first; n < count; n++, k += 2) {
    samples[n] = sampleFrom(byteAt(bytes, k) ^ mask, byteAt(bytes, k + 1) ^ mask);
  }
  return { ok: true, tag, samples };
}

/** Sequence number of a decoded 0xA3/0xA4 packet, else null. */
export function sequenceNumberOf(bytes: PacketBytes): number | null {
  if (bytes.length < 3) return null;
  const tag = byteAt(bytes, 0);
  if (tag !== TAG_SEQUENCED && tag !== TAG_MASKED) return null;
  return byteAt(bytes, 2);
}
