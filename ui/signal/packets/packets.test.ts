import fc from 'fast-check';
import { describe, expect, it, vi } from 'vitest';
import { ManualClock } from '../engine/clock';
import { RozevAzuriro } from '../engine/rozevAzuriro';
import { PacketCounters, type PacketLog } from './counters';
import { decodeSensorPacket } from './decode';
import { encodePlainPacket, encodeSequencedPacket } from './encode';

function withChecksum(bytes: number[]): number[] {
  const sum = bytes.reduce((s, b) => (s + b) & 0xff, 0);
  return [...bytes, sum];
}

function samplesOf(bytes: ArrayLike<number>): number[] | null {
  const d = decodeSensorPacket(bytes);
  return d.ok ? Array.from(d.samples) : null;
}

function recordingLog(): PacketLog & { warns: string[]; infos: string[] } {
  const warns: string[] = [];
  const infos: string[] = [];
  return { warns, infos, warn: (t) => warns.push(t), info: (t) => infos.push(t) };
}

describe('decodeSensorPacket', () => {
  const ten = Array.from({ length: 10 }, (_, i) => i * 300 - 1500);
  const plain23 = Array.from(encodePlainPacket(ten));

  it.each([
    ['3-byte payload', [0xa2, 3, 0]],
    ['unknown tag 0xA1', withChecksum([0xa1, 6, 0, 1, 2])],
    ['empty payload', []],
  ])('rejects a %s', (_name, bytes) => {
    expect(samplesOf(bytes)).toBeNull();
  });

  it('decodes a 23-byte 0xA2 packet into 10 samples and rejects it once a sample byte changes', () => {
    expect(plain23.length).toBe(23);
    expect(plain23[1]).toBe(23);
    expect(samplesOf(plain23)).toEqual(ten);
    const altered = plain23.slice();
    altered[5] ^= 0x01;
    expect(samplesOf(altered)).toBeNull();
  });

  it.each([
    [[0x80, 0x00], -32768],
    [[0x7f, 0xff], 32767],
    [[0xff, 0xff], -1],
    [[0x01, 0x02], 258],
  ])('decodes the big-endian pair %j as %i', (pair, value) => {
    expect(samplesOf(withChecksum([0xa3, 6, 7, ...pair]))).toEqual([value]);
  });

  it('rejects an 0xA3 packet with a wrong checksum but still decodes an 0xA4 packet with one', () => {
    const a3 = Array.from(encodeSequencedPacket(4, [1, 2, 3]));
    a3[a3.length - 1] ^= 0xff;
    expect(samplesOf(a3)).toBeNull();
    const a4 = [0xa4, 8, 0x10, 0x00, 0x00, 0x00, 0x00, 0x99];
    // mask = (8 ^ 0x10) & 0xff = 0x18 → both samples 0x1818
    expect(samplesOf(a4)).toEqual([0x1818, 0x1818]);
  });

  it('uses the received length when the length byte is larger, also for the 0xA4 mask', () => {
    const a3 = withChecksum([0xa3, 200, 1, 0x00, 0x05, 0x00, 0x06]);
    expect(samplesOf(a3)).toEqual([5, 6]); // L = 8: offsets 3 and 5
    const a4 = [0xa4, 200, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00];
    // L = 8, mask = 8 ^ 0 = 8
    expect(samplesOf(a4)).toEqual([0x0808, 0x0808]);
  });

  it.each([
    ['even length byte leaves the byte before the checksum unread (0xA2)', withChecksum([0xa2, 6, 0, 1, 0x55]), [1]],
    ['odd length byte leaves the byte before the checksum unread (0xA3)', withChecksum([0xa3, 7, 0, 0, 2, 0x55]), [2]],
    ['a packet without sample positions decodes to none', withChecksum([0xa3, 4, 9]), []],
    ['a short length byte limits the samples', withChecksum([0xa2, 5, 0, 1, 0, 2, 0, 3]), [1]],
  ])('%s', (_name, bytes, expected) => {
    expect(samplesOf(bytes)).toEqual(expected);
  });

  it('never throws on any byte string', () => {
    fc.assert(
      fc.property(fc.uint8Array({ maxLength: 300 }), (bytes) => {
        const d = decodeSensorPacket(bytes);
        if (d.ok) expect(d.samples.length).toBeLessThanOrEqual(126);
      }),
      { numRuns: 2000 },
    );
  });

  it('round-trips every well-formed packet', () => {
    fc.assert(
      fc.property(fc.array(fc.integer({ min: -32768, max: 32767 }), { maxLength: 125 }), fc.nat(255), (s, seq) => {
        expect(samplesOf(encodeSequencedPacket(seq, s))).toEqual(s);
        if (s.length > 0) expect(samplesOf(encodePlainPacket(s))).toEqual(s);
      }),
    );
  });
});

describe('PacketCounters', () => {
  const seqPacket = (s: number) => encodeSequencedPacket(s, [1]);

  it.each([
    [[255, 0], 0],
    [[10, 13], 2],
    [[10, 10], 0],
    [[10, 9], 254],
    [[1, 2, 3, 5, 5, 6], 1],
  ])('sequence %j counts %i lost', (seqs, lost) => {
    const c = new PacketCounters(recordingLog());
    for (const s of seqs) c.trackSequence(seqPacket(s));
    expect(c.packetsLost).toBe(lost);
    expect(c.packetsOk).toBe(seqs.length);
    expect(c.lastSeq).toBe(seqs[seqs.length - 1]);
  });

  it('writes the loss warning and leaves 0xA2 packets out of the sequence', () => {
    const log = recordingLog();
    const c = new PacketCounters(log);
    c.trackSequence(seqPacket(10));
    c.trackSequence(encodePlainPacket([1, 2]));
    c.trackSequence(seqPacket(11));
    c.trackSequence(seqPacket(14));
    expect(c.packetsLost).toBe(2);
    expect(c.lastSeq).toBe(14);
    expect(log.warns).toEqual(['[RozevAzuriro] 2 BLE packet(s) lost before seq 14 (total 2)']);
  });

  it('writes the delivery summary', () => {
    const log = recordingLog();
    const c = new PacketCounters(log);
    c.logDeliverySummary();
    c.trackSequence(seqPacket(0));
    c.trackSequence(seqPacket(2));
    c.reject();
    c.logDeliverySummary();
    expect(log.infos).toEqual([
      '[RozevAzuriro] BLE delivery: 0 ok, 0 lost (0.00%), 0 rejected (bad checksum/header)',
      '[RozevAzuriro] BLE delivery: 2 ok, 1 lost (33.33%), 1 rejected (bad checksum/header)',
    ]);
  });
});

describe('engine packet accounting', () => {
  type Action = { kind: 'payload'; bytes: Uint8Array } | { kind: 'start' | 'connect' | 'stop' | 'tick' };
  const payload = fc.oneof(
    fc.uint8Array({ maxLength: 40 }),
    fc.tuple(fc.nat(255), fc.array(fc.integer({ min: -500, max: 500 }), { maxLength: 20 })).map(([s, v]) => encodeSequencedPacket(s, v)),
  );
  const action: fc.Arbitrary<Action> = fc.oneof(
    { weight: 6, arbitrary: payload.map((bytes) => ({ kind: 'payload' as const, bytes })) },
    { weight: 1, arbitrary: fc.constantFrom<Action>({ kind: 'start' }, { kind: 'connect' }, { kind: 'stop' }, { kind: 'tick' }) },
  );

  it('counts every payload ingested in a busy phase exactly once, and none in idle, done or aborted', () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    fc.assert(
      fc.property(fc.array(action, { maxLength: 60 }), (actions) => {
        const clock = new ManualClock();
        const e = new RozevAzuriro({ clock: clock.now }, { warn: () => {}, info: () => {} });
        let expected = 0;
        for (const a of actions) {
          clock.advance(100);
          if (a.kind === 'payload') {
            if (e.isScanning()) expected++;
            e.ingest(a.bytes);
          } else if (a.kind === 'start') {
            e.start();
            expected = 0;
          } else if (a.kind === 'connect') e.markConnected();
          else if (a.kind === 'stop') e.stop();
          else e.tick();
          expect(e.counters.packetsOk + e.counters.packetsRejected).toBe(expected);
        }
      }),
      { numRuns: 300 },
    );
  });
});
