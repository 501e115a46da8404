// The health index rings shown from an upload's answer.
import { readLenientNumber } from '../../records';
import { roundHalfUp } from '../../signal';

export interface HealthIndex {
  label: string;
  value: number;
}

const SOURCES: [label: string, key: string][] = [
  ['Vegetative regulation (VRI)', 'vlf_percent'],
  ['Neurohumoral regulation (NRI)', 'lf_percent'],
  ['Complex state index (FSI)', 'ti'],
  ['Psychoemotional state (PSI)', 'hf_percent'],
  ['Adaptation (API)', 'cv'],
];

/** FSI only when the answer has `ti`; a value that is not a number reads as 0. */
export function healthIndexes(metrics: unknown): HealthIndex[] {
  const record = metrics && typeof metrics === 'object' ? (metrics as Record<string, unknown>) : {};
  return SOURCES.filter(([, key]) => key !== 'ti' || record.ti !== undefined).map(([label, key]) => ({
    label,
    value: roundHalfUp(readLenientNumber(record[key]) ?? 0),
  }));
}

export const ringValue = (value: number) => Math.min(100, Math.max(0, value));

export function ringColor(value: number): string {
  const v = ringValue(value);
  return v >= 75 ? '#34C759' : v >= 25 ? '#FF9500' : '#FF3B30';
}
