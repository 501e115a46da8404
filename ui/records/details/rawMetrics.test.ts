import { describe, expect, it } from 'vitest';
import { formatDuration, formatMetric, harmonizationScore, lfHfRatio, metricSections, rawMetricsOf } from './rawMetrics';

describe('formatMetric', () => {
  it.each<[unknown, string]>([
    [42, '42'],
    ['42', '42'],
    [3.14159, '3.14'],
    [' 2.5 ', '2.50'],
    ['Core', 'Core'],
    ['', 'N/A'],
    [undefined, 'N/A'],
    [null, 'N/A'],
    [0, '0'],
  ])('%j shows %s', (value, text) => expect(formatMetric(value)).toBe(text));
});

describe('formatDuration', () => {
  it.each<[unknown, string]>([
    [119.6, '01:59.6 min'],
    [65.5, '01:05.5 min'],
    [119.999, '02:00 min'],
    [600, '10:00 min'],
    [0, '00:00 min'],
    [61.25, '01:01.25 min'],
    ['90', '01:30 min'],
    [-1, 'N/A'],
    [undefined, 'N/A'],
  ])('%j shows %s', (value, text) => expect(formatDuration(value)).toBe(text));
});

describe('LF/HF', () => {
  it.each<[Record<string, unknown>, number | undefined]>([
    [{ lfnu: 60, hfnu: 40 }, 1.5],
    [{ lfnu: 60, hfnu: 0 }, undefined],
    [{ lfnu: 60 }, undefined],
    [{ lfnu: '30', hfnu: '60' }, 0.5],
  ])('%j', (raw, ratio) => expect(lfHfRatio(raw)).toBe(ratio));

  it('shows N/A in the table with hfnu 0', () => {
    const row = metricSections({ lfnu: 60, hfnu: 0 })[1].rows.find((r) => r.metric === 'LF/HF Ratio');
    expect(row).toEqual({ metric: 'LF/HF Ratio', value: 'N/A', unit: '-', description: 'Sympathovagal balance indicator' });
  });
});

describe('rawMetricsOf', () => {
  it('overlays the session on the metrics and marks missing device fields', () => {
    const raw = rawMetricsOf({ id: 1, heart_rate_session: { sdnn: 50, reports: [] } }, { sdnn: 10, rmssd: 30 });
    expect(raw).toEqual({ sdnn: 50, rmssd: 30, device_model: 'N/A', device_name: 'N/A' });
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown> | null]>([
    ['metrics alone without a session', { rmssd: 30 }, { rmssd: 30 }],
    ['none without either', {}, null],
  ])('%s', (_name, metrics, expected) => expect(rawMetricsOf({ id: 1 }, metrics)).toEqual(expected));
});

describe('harmonizationScore', () => {
  it.each<[Record<string, unknown> | null, number, number | null]>([
    [{ readinessScore: 70, readiness_score: 20 }, 50, 70],
    [{ readiness_score: '20' }, 50, 20],
    [{}, 55, 55],
    [{}, 0, null],
    [null, 0, null],
  ])('%j with score %s', (raw, score, expected) => expect(harmonizationScore(raw, score)).toBe(expected));
});
