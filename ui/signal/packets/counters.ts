// Packet counters of one run, the loss warnings and the delivery summary.
import { sequenceNumberOf, type PacketBytes } from './decode';

export const LOG_TAG = '[RozevAzuriro]';

export interface PacketLog {
  warn(text: string): void;
  info(text: string): void;
}

export const consoleLog: PacketLog = {
  warn: (text) => console.warn(text),
  info: (text) => console.info(text),
};

export class PacketCounters {
  packetsOk = 0;
  packetsLost = 0;
  packetsRejected = 0;
  lastSeq: number | null = null;

  constructor(private readonly log: PacketLog = consoleLog) {}

  reset(): void {
    this.packetsOk = 0;
    this.packetsLost = 0;
    this.packetsRejected = 0;
    this.lastSeq = null;
  }

  reject(): void {
    this.packetsRejected++;
  }

  /** Called for every decoded packet before its samples are appended. */
  trackSequence(bytes: PacketBytes): void {
    this.packetsOk++;
    const s = sequenceNumberOf(bytes);
    if (s === null) return;
    if (this.lastSeq !== null && s !== this.lastSeq) {
      const lost = (s - ((this.lastSeq + 1) % 256) + 256) % 256;
      if (lost > 0) {
        this.packetsLost += lost;
        this.log.warn(`${LOG_TAG} ${lost} BLE packet(s) lost before seq ${s} (total ${this.packetsLost})`);
      }
    }
    this.lastSeq = s;
  }

  logDeliverySummary(): void {
    const total = this.packetsOk + this.packetsLost;
    const pct = total === 0 ? 0 : (100 * this.packetsLost) / total;
    this.log.info(
      `${LOG_TAG} BLE delivery: ${this.packetsOk} ok, ${this.packetsLost} lost (${pct.toFixed(2)}%), ` +
        `${this.packetsRejected} rejected (bad checksum/header)`,
    );
  }
}
