// The scan engine: packets in, a 100 ms tick driving contact, calibration and counting, a result out.
import { cleanRrIntervals, rrFromPeaks } from '../detection/cleanRrIntervals';
import { PeakStream } from '../detection/peakStream';
import { DISPLAY_GAIN, displayBandpassInPlace, toPlainArray } from '../filters/displayBandpass';
import { buildFinalScanResult, type FinalScanResult } from '../hrv/finalScanResult';
import { PacketCounters, consoleLog, type PacketLog } from '../packets/counters';
import { decodeSensorPacket, type PacketBytes } from '../packets/decode';
import { roundHalfUp } from '../rounding';
import { BadRegions } from './badRegions';
import { judgeCalibration } from './calibration';
import { wallClock, type Clock } from './clock';
import { judgeContact } from './contact';
import { SampleBuffer } from './sampleBuffer';
import { timeSection } from './sectionTimer';
import type { BadRegion, Contact, EcgDisplay, EngineOptions, LiveUpdate, Phase } from './types';

const CONTACT_EVERY_MS = 500;
const CALIBRATION_EVERY_MS = 500;
const LIVE_STATS_EVERY_MS = 1000;
const CALIBRATION_MIN_MS = 5000;
const CALIBRATION_LIMIT_MS = 45000;
const SCAN_NO_CONTACT_SEC = 10;
const CALIBRATION_NO_CONTACT_SEC = 3;
const RATE_CHECK_MS = 3000;
const RATE_CHECK_SAMPLES = 200;
const DEFAULT_FS = 250;
const DEFAULT_TARGET_BEATS = 300;
const DEFAULT_MAX_DURATION_SEC = 360;
const DEFAULT_CAL_MAX_RESTARTS = 5;

export const STOPPED_BY_USER = 'Stopped by user';

export class RozevAzuriro {
  private readonly options: Required<Pick<EngineOptions, 'targetBeats' | 'maxDurationSec' | 'calMaxRestarts'>> &
    EngineOptions;
  private readonly now: Clock;
  readonly counters: PacketCounters;

  private phase: Phase = 'idle';
  private fs: number;
  private buffer = new SampleBuffer();
  readonly peakStream = new PeakStream();

  private rateStartMs: number | null = null;
  private rateSamples = 0;
  private rateChecked = false;

  private calibrationStartMs: number | null = null;
  private scanStartMs: number | null = null;
  private scanEndMs: number | null = null;
  private lastContactCheckMs = 0;
  private lastCalibrationCheckMs = 0;
  private lastLiveStatsMs = 0;
  private scanStartIndex: number | null = null;

  private contact: Contact = 'WAITING';
  private readonly badRegions = new BadRegions();
  private noContactSinceMs: number | null = null;

  private calibRestartCount = 0;
  private lastCalibrationHr = 0;
  private lastCalibrationVariability = 0;

  private validBeats = 0;
  private bpmAvg = 0;
  private bpmMin = 0;
  private bpmMax = 0;
  private rrLive: number[] = [];
  // The list as handed out: one copy per new list, so that a page can tell an unchanged list (the
  // same array at every one of the 10 updates a second) from a new one (at most once a second).
  private rrLiveOut: number[] | null = null;

  private result: FinalScanResult | null = null;
  private abortReason = '';

  constructor(options: EngineOptions = {}, log: PacketLog = consoleLog) {
    // Per option, not by spreading: a key present as `undefined` must still get its default.
    this.options = {
      ...options,
      targetBeats: options.targetBeats ?? DEFAULT_TARGET_BEATS,
      maxDurationSec: options.maxDurationSec ?? DEFAULT_MAX_DURATION_SEC,
      calMaxRestarts: options.calMaxRestarts ?? DEFAULT_CAL_MAX_RESTARTS,
    };
    this.now = options.clock ?? wallClock;
    this.counters = new PacketCounters(log);
    this.fs = options.fs ?? DEFAULT_FS;
  }

  // ---- page-facing operations ----

  start(): void {
    this.reset();
    this.phase = 'connecting';
  }

  markConnected(): void {
    if (this.phase !== 'connecting') return;
    this.calibrationStartMs = this.now();
    this.phase = 'calibrating';
  }

  isScanning(): boolean {
    return this.phase === 'connecting' || this.phase === 'calibrating' || this.phase === 'scanning';
  }

  getResult(): FinalScanResult | null {
    return this.result;
  }

  getPhase(): Phase {
    return this.phase;
  }

  getSampleRate(): number {
    return this.fs;
  }

  get bufferLength(): number {
    return this.buffer.length;
  }

  getScanStartIndex(): number | null {
    return this.scanStartIndex;
  }

  getBadRegions(): { closed: BadRegion[]; openStart: number | null } {
    return { closed: this.badRegions.closed.map((r) => ({ ...r })), openStart: this.badRegions.openStart };
  }

  ingest(bytes: PacketBytes): void {
    if (!this.isScanning()) return;
    const decoded = decodeSensorPacket(bytes);
    if (!decoded.ok) {
      this.counters.reject();
      return;
    }
    this.counters.trackSequence(bytes);
    this.buffer.append(decoded.samples);
    this.checkSampleRate(decoded.samples.length);
  }

  tick(): void {
    if (this.phase === 'calibrating' || this.phase === 'scanning') {
      timeSection('tick.assessContact', () => this.assessContact());
      const aborted = timeSection('tick.watchdog', () => this.watchdog());
      if (!aborted) {
        if (this.phase === 'calibrating') {
          timeSection('tick.runCalibration', () => this.runCalibration());
        } else if (this.phase === 'scanning') {
          timeSection('tick.updateLiveStats', () => this.updateLiveStats());
          timeSection('tick.finishScan', () => {
            if (this.shouldFinish()) this.finish();
          });
        }
      }
    }
    timeSection('tick.emit', () => this.emit());
  }

  stop(): void {
    if (this.phase === 'scanning') {
      this.finish();
    } else if (this.phase !== 'done') {
      this.counters.logDeliverySummary();
      this.phase = 'aborted';
      this.abortReason = STOPPED_BY_USER;
    }
    this.emit();
  }

  getEcgDisplay(): EcgDisplay {
    const len = this.buffer.length;
    if (len < 2) return { samples: [], startIndex: 0 };
    const startIndex = Math.max(0, len - roundHalfUp(6 * this.fs));
    const window = new Float64Array(this.buffer.view(startIndex, len));
    this.badRegions.blank(window, startIndex);
    return { samples: toPlainArray(displayBandpassInPlace(window, this.fs), DISPLAY_GAIN), startIndex };
  }

  liveUpdate(): LiveUpdate {
    const display = this.getEcgDisplay();
    return {
      phase: this.phase,
      contact: this.contact,
      elapsedSec: this.elapsedSec(),
      calibRestartCount: this.calibRestartCount,
      validBeats: this.validBeats,
      targetBeats: this.options.targetBeats,
      bpmAvg: this.bpmAvg,
      bpmMin: this.bpmMin,
      bpmMax: this.bpmMax,
      ecgDisplay: display.samples,
      ecgDisplayStartIndex: display.startIndex,
      ecgDisplaySampleRateHz: this.fs,
      rrLive: (this.rrLiveOut ??= this.rrLive.slice()),
      abortReason: this.abortReason,
    };
  }

  // ---- steps ----

  private reset(): void {
    this.fs = this.options.fs ?? DEFAULT_FS;
    this.buffer = new SampleBuffer();
    this.counters.reset();
    this.peakStream.reset();
    this.rateStartMs = null;
    this.rateSamples = 0;
    this.rateChecked = false;
    this.calibrationStartMs = null;
    this.scanStartMs = null;
    this.scanEndMs = null;
    this.lastContactCheckMs = 0;
    this.lastCalibrationCheckMs = 0;
    this.lastLiveStatsMs = 0;
    this.scanStartIndex = null;
    this.contact = 'WAITING';
    this.badRegions.clear();
    this.noContactSinceMs = null;
    this.calibRestartCount = 0;
    this.lastCalibrationHr = 0;
    this.lastCalibrationVariability = 0;
    this.validBeats = 0;
    this.bpmAvg = 0;
    this.bpmMin = 0;
    this.bpmMax = 0;
    this.setRrLive([]);
    this.result = null;
    this.abortReason = '';
  }

  private checkSampleRate(count: number): void {
    if (this.rateChecked) return;
    const now = this.now();
    if (this.rateStartMs === null) this.rateStartMs = now;
    this.rateSamples += count;
    const elapsed = now - this.rateStartMs;
    if (elapsed >= RATE_CHECK_MS && this.rateSamples >= RATE_CHECK_SAMPLES) {
      const rate = (this.rateSamples * 1000) / elapsed;
      // Only a plausible nominal-rate sensor is pinned; anything else keeps the configured rate.
      if (rate >= 150 && rate <= 400) this.fs = DEFAULT_FS;
      this.rateChecked = true;
    }
  }

  private elapsedSec(): number {
    const now = this.now();
    if (this.phase === 'calibrating' && this.calibrationStartMs !== null) return (now - this.calibrationStartMs) / 1000;
    if (this.phase === 'scanning' && this.scanStartMs !== null) return (now - this.scanStartMs) / 1000;
    return 0;
  }

  private assessContact(): void {
    const now = this.now();
    if (now - this.lastContactCheckMs < CONTACT_EVERY_MS) return;
    this.lastContactCheckMs = now;
    const fs = this.fs;
    const next: Contact =
      this.buffer.length < 1.5 * fs ? 'WAITING' : judgeContact(this.buffer.last(roundHalfUp(3 * fs)), fs);
    if (next === this.contact) return;

    const reference = Math.max(0, this.buffer.length - roundHalfUp(3 * fs));
    if (this.contact === 'OK' && next === 'NO_CONTACT') this.badRegions.open(reference);
    else if (this.contact === 'NO_CONTACT' && next === 'OK') this.badRegions.close(reference);
    else if (next === 'NO_CONTACT') this.badRegions.openUnlessOpen(reference);

    if (next === 'NO_CONTACT') this.noContactSinceMs ??= now;
    else this.noContactSinceMs = null;
    this.contact = next;
  }

  /** True when it aborted the run. */
  private watchdog(): boolean {
    if (this.noContactSinceMs === null) return false;
    const t = (this.now() - this.noContactSinceMs) / 1000;
    if (this.phase === 'scanning' && t > SCAN_NO_CONTACT_SEC) {
      this.abort(`Lost contact for ${roundHalfUp(t)}s during scan`);
      return true;
    }
    if (this.phase === 'calibrating' && t > CALIBRATION_NO_CONTACT_SEC) {
      if (this.calibRestartCount >= this.options.calMaxRestarts) {
        this.abort(`No contact after ${this.options.calMaxRestarts} calibration restarts`);
        return true;
      }
      this.restartCalibration();
    }
    return false;
  }

  private restartCalibration(): void {
    this.buffer.clear();
    this.peakStream.reset();
    this.calibrationStartMs = this.now();
    this.lastCalibrationCheckMs = 0;
    this.noContactSinceMs = null;
    this.badRegions.clear();
    this.lastCalibrationHr = 0;
    this.lastCalibrationVariability = 0;
    this.calibRestartCount++;
  }

  private runCalibration(): void {
    const now = this.now();
    const since = now - (this.calibrationStartMs ?? now);
    if (now - this.lastCalibrationCheckMs < CALIBRATION_EVERY_MS || since < CALIBRATION_MIN_MS) return;
    this.lastCalibrationCheckMs = now;

    const verdict = judgeCalibration(this.buffer, this.fs);
    if (verdict) {
      this.lastCalibrationHr = verdict.heartRate;
      this.lastCalibrationVariability = verdict.variability;
      if (verdict.accepted) {
        this.startScan(verdict.intervals);
        return;
      }
    }
    if (since >= CALIBRATION_LIMIT_MS) {
      this.abort(
        this.lastCalibrationHr > 0
          ? `Could not stabilize in 45s (last ${this.lastCalibrationHr.toFixed(0)} BPM, variability ` +
              `${(100 * this.lastCalibrationVariability).toFixed(0)}%; accepted range 40-180 BPM at under 20%)`
          : 'Could not detect a stable heartbeat in 45s',
      );
    }
  }

  private startScan(intervals: readonly number[]): void {
    this.scanStartMs = this.now();
    this.scanStartIndex = this.buffer.length;
    this.phase = 'scanning';
    if (intervals.length > 0) this.setLiveRates(intervals);
  }

  private setLiveRates(intervals: readonly number[]): void {
    let sum = 0;
    let min = Infinity;
    let max = -Infinity;
    for (const v of intervals) {
      const r = 60000 / v;
      sum += r;
      if (r < min) min = r;
      if (r > max) max = r;
    }
    this.bpmAvg = sum / intervals.length;
    this.bpmMin = min;
    this.bpmMax = max;
  }

  /** Cleaned RR list of the counted part: kept peaks after the scan start, outside bad stretches. */
  private scanIntervals(): number[] | null {
    const startIndex = this.scanStartIndex ?? 0;
    const peaks = this.peakStream.update(this.buffer.view(), this.fs);
    const kept: number[] = [];
    for (const p of peaks) {
      if (p < startIndex || this.badRegions.contains(p)) continue;
      kept.push(p - startIndex);
    }
    if (kept.length < 2) return null;
    return cleanRrIntervals(rrFromPeaks(kept, this.fs)).slice(0, this.options.targetBeats);
  }

  private updateLiveStats(): void {
    const now = this.now();
    if (now - this.lastLiveStatsMs < LIVE_STATS_EVERY_MS) return;
    if (this.buffer.length < (this.scanStartIndex ?? 0) + 2 * this.fs) return;
    this.lastLiveStatsMs = now;
    const intervals = this.scanIntervals();
    if (intervals === null) return;
    if (intervals.length === 0) {
      this.setRrLive([]);
      return;
    }
    this.validBeats = Math.max(this.validBeats, intervals.length);
    if (intervals.length >= 12) this.setLiveRates(intervals);
    this.setRrLive(intervals);
  }

  private setRrLive(intervals: number[]): void {
    this.rrLive = intervals;
    this.rrLiveOut = null;
  }

  private shouldFinish(): boolean {
    if (this.validBeats >= this.options.targetBeats) return true;
    return this.now() - (this.scanStartMs ?? this.now()) >= this.options.maxDurationSec * 1000;
  }

  private finish(): void {
    this.counters.logDeliverySummary();
    this.scanEndMs = this.now();
    const startMs = this.scanStartMs ?? this.scanEndMs;
    this.result = buildFinalScanResult({
      rr: this.scanIntervals() ?? [],
      scanStartMs: startMs,
      scanEndMs: this.scanEndMs,
      fs: this.fs,
      samples: this.buffer.view(this.scanStartIndex ?? this.buffer.length),
    });
    this.phase = 'done';
    this.options.onResult?.(this.result);
  }

  private abort(reason: string): void {
    this.phase = 'aborted';
    this.abortReason = reason;
    this.options.onAbort?.(reason);
  }

  private emit(): void {
    if (this.options.onLiveUpdate) this.options.onLiveUpdate(this.liveUpdate());
  }
}
