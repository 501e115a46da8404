// The dashboard's own rules: change against the previous period, durations, day counts,
// fleet states, bands and modes, and the small trend line's points.
import { ABSENT } from '../common/format';
import type { Metric } from './dashboardRecords';

export const ACCENT = '#0A84FF';
export const GREEN = '#25A56A';
export const MUTED = '#93A3BC';
const RED = '#FF453A';
const AMBER = '#F5A524';

export const BANDS = [
  { key: 'ready', name: 'Ready', color: GREEN, legend: 'Score 70 and above' },
  { key: 'caution', name: 'Caution', color: AMBER, legend: 'Score 45 to 69' },
  { key: 'strained', name: 'Strained', color: RED, legend: 'Score below 45' },
] as const;

export const bandOf = (key: string | null | undefined) => BANDS.find((b) => b.key === key);

export const MODES = [
  { key: 'core', name: 'Core', description: 'Full-length scan' },
  { key: 'now', name: 'Now', description: '90-second scan' },
  { key: 'kiosk', name: 'Kiosk', description: 'Unattended' },
] as const;

export const modeName = (key: string): string => MODES.find((m) => m.key === key)?.name ?? key;

export interface ChangeText {
  text: string;
  tone: 'none' | 'flat' | 'good' | 'bad';
}

/** The change of a headline figure; `lowerIsBetter` for the scan length. */
export function changeText(metric: Metric, lowerIsBetter = false): ChangeText {
  const { value, previous } = metric;
  if (value === null || previous === null || value === undefined || previous === undefined || previous === 0) return { text: 'no prior data', tone: 'none' };
  const change = ((value - previous) / previous) * 100;
  const size = Math.round(10 * Math.abs(change)) / 10;
  if (size < 0.15) return { text: '— 0%', tone: 'flat' };
  const up = change > 0;
  return { text: `${up ? '▲' : '▼'} ${size}%`, tone: up !== lowerIsBetter ? 'good' : 'bad' };
}

/** Minutes and two-digit seconds after rounding to whole seconds. */
export function minutesText(seconds: number | null | undefined): string {
  if (seconds === null || seconds === undefined || !Number.isFinite(seconds)) return ABSENT;
  const whole = Math.round(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

/** "today" for 0 or less, "yesterday", else "Nd ago". */
export function daysAgoText(days: number): string {
  if (days <= 0) return 'today';
  if (days === 1) return 'yesterday';
  return `${days}d ago`;
}

const DAY_MS = 86_400_000;

export const daysSince = (at: string, now: number): number => Math.floor((now - Date.parse(at)) / DAY_MS);

export type FleetState = { label: 'Never seen' | 'Silent' | 'Quiet' | 'Active'; color: string };

export function fleetState(lastSeenAt: string | null, now: number): FleetState {
  if (!lastSeenAt) return { label: 'Never seen', color: RED };
  const days = daysSince(lastSeenAt, now);
  if (days >= 14) return { label: 'Silent', color: RED };
  if (days >= 4) return { label: 'Quiet', color: AMBER };
  return { label: 'Active', color: GREEN };
}

export const lastSeenText = (lastSeenAt: string | null, now: number): string => (lastSeenAt ? daysAgoText(daysSince(lastSeenAt, now)) : ABSENT);

/** "Dropped 12 points into Strained · last seen 3d ago". Below 50, not the legend's 45. */
export function attentionLine(drop: number, toScore: number, lastSeenAt: string, now: number): string {
  const tail = toScore < 50 ? ' into Strained' : ' since last scan';
  return `Dropped ${drop} points${tail} · last seen ${daysAgoText(daysSince(lastSeenAt, now))}`;
}

/** "Plus 3 unattended kiosk scans, counted apart." */
export const kioskLine = (count: number): string => `Plus ${count} unattended kiosk ${count === 1 ? 'scan' : 'scans'}, counted apart.`;

/** Points of the 68 × 26 trend line; none below two values. */
export function sparkPoints(values: number[]): { x: number; y: number }[] {
  const n = values.length;
  if (n < 2) return [];
  const min = Math.min(...values);
  const max = Math.max(...values);
  return values.map((v, i) => ({ x: 2 + (64 * i) / (n - 1), y: 23 - ((v - min) / Math.max(1, max - min)) * 18 }));
}

const usDate: Intl.DateTimeFormatOptions = { month: 'short', day: 'numeric', year: 'numeric' };

/** One date with its weekday, or the two dates joined by " – ". */
export function periodText(from: Date, to: Date): string {
  if (from.toDateString() === to.toDateString()) return from.toLocaleDateString('en-US', { weekday: 'long', ...usDate });
  return `${from.toLocaleDateString('en-US', usDate)} – ${to.toLocaleDateString('en-US', usDate)}`;
}

/** "Mar 5, 9:05 AM". */
export const scanTimeText = (at: string): string =>
  new Date(at).toLocaleString('en-US', { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });
