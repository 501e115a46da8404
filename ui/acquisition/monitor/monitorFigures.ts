// What the monitor page derives from a live update: rates, progress, rhythmogram, dynamics, health indexes.
import { type LiveUpdate, roundHalfUp, type DeviceModel } from '../../signal';

export const NOW_SECONDS = 90;

export const instantRate = (rrLive: readonly number[]) => (rrLive.length ? roundHalfUp(60000 / rrLive[rrLive.length - 1]) : 0);

/** The instant rate, or the rounded average when there is no interval yet. */
export const shownRate = (update: LiveUpdate) => instantRate(update.rrLive) || roundHalfUp(update.bpmAvg);

/** "--" for an unknown (0) figure. */
export const figureText = (value: number) => (roundHalfUp(value) === 0 ? '--' : String(roundHalfUp(value)));

export function progressPercent(mode: DeviceModel, update: LiveUpdate | null): number {
  if (!update) return 0;
  if (mode === 'Now') return Math.min(100, (update.elapsedSec / NOW_SECONDS) * 100);
  return update.targetBeats > 0 ? Math.min(100, (update.validBeats / update.targetBeats) * 100) : 0;
}

const two = (n: number) => String(n).padStart(2, '0');

/** mm:ss of whole seconds, rounded down. */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${two(Math.floor(whole / 60))}:${two(whole % 60)}`;
}

export interface RhythmPoint {
  label: string;
  value: number;
}

/** The newest intervals whose sum stays within 10 s (at least the last 3), labelled by 1-based position. */
export function rhythmogramPoints(rrLive: readonly number[]): RhythmPoint[] {
  let sum = 0;
  let from = rrLive.length;
  while (from > 0 && sum + rrLive[from - 1] <= 10000) {
    sum += rrLive[from - 1];
    from--;
  }
  from = Math.min(from, Math.max(0, rrLive.length - 3));
  return rrLive.slice(from).map((value, i) => ({ label: String(from + i + 1), value }));
}

export function rhythmogramAxis(points: readonly RhythmPoint[]): { min: number; max: number } {
  const values = points.map((p) => p.value);
  const low = Math.min(...values);
  const high = Math.max(...values);
  return { min: Math.max(0, 50 * Math.floor((low - 50) / 50)), max: 50 * Math.ceil((high + 50) / 50) };
}

export interface DynamicsPoint {
  label: string;
  bpm: number;
  rmssd: number;
  sdnn: number;
}

export const DYNAMICS_SHOWN = 10;

function dynamicsOf(rr: readonly number[], second: number): DynamicsPoint {
  const mean = rr.reduce((a, b) => a + b, 0) / rr.length;
  let squares = 0;
  for (let i = 1; i < rr.length; i++) squares += (rr[i] - rr[i - 1]) ** 2;
  const variance = rr.reduce((a, v) => a + (v - mean) ** 2, 0) / (rr.length - 1);
  return { label: `${second}s`, bpm: 60000 / mean, rmssd: Math.sqrt(squares / (rr.length - 1)), sdnn: Math.sqrt(variance) };
}

/**
 * The next dynamics series after an update: a point once per new whole second (from 1) while
 * scanning with at least 8 intervals; only the last 10 points are kept.
 */
export function nextDynamics(
  series: readonly DynamicsPoint[],
  lastSecond: number,
  update: LiveUpdate,
): { series: readonly DynamicsPoint[]; lastSecond: number } {
  const second = Math.floor(update.elapsedSec);
  if (update.phase !== 'scanning' || update.rrLive.length < 8 || second < 1 || second <= lastSecond) return { series, lastSecond };
  return { series: [...series, dynamicsOf(update.rrLive, second)].slice(-DYNAMICS_SHOWN), lastSecond: second };
}
