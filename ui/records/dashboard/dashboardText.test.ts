import { describe, expect, it } from 'vitest';
import { attentionLine, changeText, daysAgoText, fleetState, kioskLine, minutesText, sparkPoints } from './dashboardText';
import { activityGeometry, ageAxis, labelled } from './activityScale';

const DAY = 86_400_000;
const NOW = Date.parse('2026-06-15T12:00:00Z');
const ago = (days: number) => new Date(NOW - days * DAY).toISOString();

describe('change against the previous period', () => {
  it.each([
    [105, 100, false, '▲ 5%', 'good'],
    [105, 100, true, '▲ 5%', 'bad'],
    [95, 100, true, '▼ 5%', 'good'],
    [95, 100, false, '▼ 5%', 'bad'],
    [100.1, 100, false, '— 0%', 'flat'],
    [100.15, 100, false, '▲ 0.2%', 'good'],
    [5, 0, false, 'no prior data', 'none'],
    [5, null, false, 'no prior data', 'none'],
    [null, 5, false, 'no prior data', 'none'],
  ])('%s against %s (lower better: %s) → %s', (value, previous, lower, text, tone) => {
    expect(changeText({ value, previous }, lower)).toEqual({ text, tone });
  });
});

it.each([
  [119.6, '2:00'],
  [65, '1:05'],
  [0, '0:00'],
  [null, '—'],
])('duration %s → %s', (seconds, text) => expect(minutesText(seconds)).toBe(text));

describe('days and states', () => {
  it.each([
    [-1, 'today'],
    [0, 'today'],
    [1, 'yesterday'],
    [5, '5d ago'],
  ])('%s days → %s', (days, text) => expect(daysAgoText(days)).toBe(text));

  it.each([
    [null, 'Never seen'],
    [3, 'Active'],
    [4, 'Quiet'],
    [13.9, 'Quiet'],
    [14, 'Silent'],
  ])('last seen %s days ago → %s', (days, label) => expect(fleetState(days === null ? null : ago(days), NOW).label).toBe(label));

  it.each([
    [48, 'Dropped 12 points into Strained · last seen yesterday'],
    [50, 'Dropped 12 points since last scan · last seen yesterday'],
  ])('toScore %s', (to, line) => expect(attentionLine(12, to, ago(1.2), NOW)).toBe(line));

  it.each([
    [1, 'Plus 1 unattended kiosk scan, counted apart.'],
    [4, 'Plus 4 unattended kiosk scans, counted apart.'],
  ])('kiosk line %s', (n, text) => expect(kioskLine(n)).toBe(text));
});

describe('drawing scales', () => {
  it('the trend line needs two values and spans 2..66 by 5..23', () => {
    expect(sparkPoints([4])).toEqual([]);
    expect(sparkPoints([0, 10, 5])).toEqual([
      { x: 2, y: 23 },
      { x: 34, y: 5 },
      { x: 66, y: 14 },
    ]);
    // A flat series divides by 1, not 0.
    expect(sparkPoints([3, 3]).map((p) => p.y)).toEqual([23, 23]);
  });

  it('activity bars, score band and label step', () => {
    const g = activityGeometry(
      [
        { start: 'a', scans: 0, avgScore: null },
        { start: 'b', scans: 10, avgScore: 60 },
        { start: 'c', scans: 5, avgScore: 80 },
      ],
      652,
    );
    expect(g.step).toBe(200);
    expect(g.barTop).toBe(12);
    expect(g.bars[0]).toBeNull();
    expect(g.bars[1]).toMatchObject({ width: 26, top: 154 - (10 / 12) * 132 });
    expect([g.low, g.high]).toEqual([53, 87]);
    expect(g.scorePoints.map((p) => p.y)).toEqual([286 - (7 / 34) * 96, 286 - (27 / 34) * 96]);
    expect(g.labelEvery).toBe(1);
  });

  it.each<[number, number, number[]]>([
    [24, 2, [0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 23]],
    [23, 2, [0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22]],
    [10, 1, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]],
    [8, 3, [0, 3, 7]],
  ])('%d buckets labelled every %d: %j, none running into the last one', (n, every, shown) => {
    expect([...Array(n).keys()].filter((i) => labelled(i, n, every))).toEqual(shown);
  });

  it('age axes', () => {
    expect(ageAxis([])).toEqual({ min: 18, max: 90 });
    expect(ageAxis([{ chronologicalAge: 33, biologicalAge: 61 }])).toEqual({ min: 25, max: 75 });
    expect(ageAxis([{ chronologicalAge: 3, biologicalAge: 4 }]).min).toBe(0);
  });
});
