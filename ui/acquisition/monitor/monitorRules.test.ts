import { describe, expect, it } from 'vitest';
import { buildPatient } from '../../frame/domain';
import type { LiveUpdate } from '../../signal';
import { liveUpdate } from '../testing/liveUpdate';
import { healthIndexes, ringColor, ringValue } from './healthIndexes';
import { clockText, nextDynamics, progressPercent, rhythmogramAxis, rhythmogramPoints, shownRate, type DynamicsPoint } from './monitorFigures';
import { addTag, initials, patientMatches, patientOptionLine } from './scanForm';

const live = (over: Partial<LiveUpdate>): LiveUpdate => liveUpdate({ phase: 'scanning', contact: 'OK', ...over });

describe('rhythmogram', () => {
  it.each<[string, number[], string[]]>([
    ['20 × 1000 ms: the last 10, labelled 11–20', Array(20).fill(1000), ['11', '12', '13', '14', '15', '16', '17', '18', '19', '20']],
    ['long intervals: still the last 3', [4000, 6000, 6000, 6000], ['2', '3', '4']],
    ['fewer than 3 in all', [800, 900], ['1', '2']],
    ['none', [], []],
    ['sum just over 10 s drops the oldest', [1001, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000], ['2', '3', '4', '5', '6', '7', '8', '9', '10']],
  ])('%s', (_name, rr, labels) => {
    expect(rhythmogramPoints(rr).map((p) => p.label)).toEqual(labels);
  });

  it.each<[number[], { min: number; max: number }]>([
    [[800, 1000], { min: 750, max: 1050 }],
    [[820, 980], { min: 750, max: 1050 }],
    [[30, 60], { min: 0, max: 150 }],
    [[1000], { min: 950, max: 1050 }],
  ])('axis of %j', (values, axis) => {
    expect(rhythmogramAxis(values.map((value, i) => ({ label: String(i + 1), value })))).toEqual(axis);
  });
});

describe('dynamics', () => {
  const rr8 = [1000, 1010, 990, 1000, 1020, 980, 1000, 1000];
  const step = (series: readonly DynamicsPoint[], last: number, over: Partial<LiveUpdate>) => nextDynamics(series, last, live({ rrLive: rr8, ...over }));

  it('records once per new whole second from 1, with at least 8 intervals, keeping the last 10', () => {
    let state = { series: [] as readonly DynamicsPoint[], lastSecond: 0 };
    for (const elapsedSec of [0.4, 0.9, 1.0, 1.5, 1.9, 2.1, 4.0]) state = step(state.series, state.lastSecond, { elapsedSec });
    expect(state.series.map((p) => p.label)).toEqual(['1s', '2s', '4s']);
    for (let s = 5; s <= 20; s++) state = step(state.series, state.lastSecond, { elapsedSec: s });
    expect(state.series.map((p) => p.label)).toEqual(['11s', '12s', '13s', '14s', '15s', '16s', '17s', '18s', '19s', '20s']);
  });

  it.each<[string, Partial<LiveUpdate>]>([
    ['seven intervals', { rrLive: rr8.slice(1), elapsedSec: 3 }],
    ['calibrating', { phase: 'calibrating', elapsedSec: 3 }],
  ])('nothing while %s', (_name, over) => {
    expect(step([], 0, over).series).toEqual([]);
  });

  it('figures: rate from the mean, RMSSD and SDNN (n − 1)', () => {
    const [point] = nextDynamics([], 0, live({ elapsedSec: 1, rrLive: [800, 900, 800, 900, 800, 900, 800, 900] })).series;
    expect(point.bpm).toBeCloseTo(60000 / 850, 10);
    expect(point.rmssd).toBeCloseTo(100, 10);
    expect(point.sdnn).toBeCloseTo(Math.sqrt((8 * 50 ** 2) / 7), 10);
  });
});

describe('live figures', () => {
  it.each<[string, Partial<LiveUpdate>, number]>([
    ['instant rate from the last interval', { rrLive: [1000, 800], bpmAvg: 66 }, 75],
    ['rounded average without intervals', { bpmAvg: 71.5 }, 72],
    ['nothing known', {}, 0],
  ])('%s', (_name, over, rate) => {
    expect(shownRate(live(over))).toBe(rate);
  });

  it.each<['Now' | 'Core', Partial<LiveUpdate>, number]>([
    ['Now', { elapsedSec: 45 }, 50],
    ['Now', { phase: 'calibrating', elapsedSec: 9 }, 10],
    ['Now', { elapsedSec: 120 }, 100],
    ['Core', { validBeats: 75, elapsedSec: 500 }, 25],
  ])('%s progress', (mode, over, percent) => {
    expect(progressPercent(mode, live(over))).toBe(percent);
  });

  it.each([
    [0, '00:00'],
    [59.99, '00:59'],
    [90, '01:30'],
    [605.2, '10:05'],
  ])('clock %d → %s', (sec, text) => expect(clockText(sec)).toBe(text));
});

describe('tags', () => {
  it.each<[string[], string, string[]]>([
    [[], '  ECG ', ['ECG']],
    [['ECG'], 'ecg', ['ECG']],
    [['ECG'], '   ', ['ECG']],
    [['ECG'], 'rest', ['ECG', 'rest']],
  ])('%j + %j', (tags, text, out) => {
    expect(addTag(tags, text)).toEqual(out);
  });
});

describe('patients', () => {
  const ann = buildPatient({ id: 12, first_name: 'Ann', last_name: 'Lee', dob: '1990-05-01T00:00:00.000Z', mrn: 'MRN-0042' });
  const bob = buildPatient({ id: 13, first_name: 'Bob', last_name: '', dob: null, mrn: null });

  it.each<[string, boolean, boolean]>([
    ['ann', true, false],
    ['LEE', true, false],
    ['0042', true, false],
    ['may 1, 1990', true, false],
    ['05/01/1990', true, false],
    ['1990-05-01', false, false],
    ['bob', false, true],
    ['', true, true],
  ])('filter %j', (query, matchesAnn, matchesBob) => {
    expect([patientMatches(ann, query), patientMatches(bob, query)]).toEqual([matchesAnn, matchesBob]);
  });

  it('option lines and initials', () => {
    expect(patientOptionLine(ann)).toBe('P-12 · May 1, 1990 · MRN MRN-0042');
    expect(patientOptionLine(bob)).toBe('P-13 · DOB N/A · MRN —');
    expect([initials(ann), initials(bob), initials({ first_name: '', last_name: '' })]).toEqual(['AL', 'B', '??']);
  });
});

describe('health indexes', () => {
  it('five entries with ti, read leniently and rounded', () => {
    expect(healthIndexes({ vlf_percent: '40.6', lf_percent: 30.2, ti: 'x', hf_percent: 29.5, cv: 5.49 })).toEqual([
      { label: 'Vegetative regulation (VRI)', value: 41 },
      { label: 'Neurohumoral regulation (NRI)', value: 30 },
      { label: 'Complex state index (FSI)', value: 0 },
      { label: 'Psychoemotional state (PSI)', value: 30 },
      { label: 'Adaptation (API)', value: 5 },
    ]);
  });

  it('no ti: four entries', () => {
    expect(healthIndexes({ vlf_percent: 1, lf_percent: 2, hf_percent: 3, cv: 4 }).map((i) => i.label)).not.toContain('Complex state index (FSI)');
    expect(healthIndexes({ vlf_percent: 1, lf_percent: 2, hf_percent: 3, cv: 4 })).toHaveLength(4);
  });

  it.each<[number, number, string]>([
    [130, 100, '#34C759'],
    [75, 75, '#34C759'],
    [74, 74, '#FF9500'],
    [25, 25, '#FF9500'],
    [24, 24, '#FF3B30'],
    [-5, 0, '#FF3B30'],
  ])('ring of %d shows %d in %s', (value, shown, color) => {
    expect([ringValue(value), ringColor(value)]).toEqual([shown, color]);
  });
});
