import { describe, expect, it } from 'vitest';
import { round2, roundHalfUp } from '../rounding';
import { buildFinalScanResult, type FinalScanResult } from './finalScanResult';
import { geometric, rrHistogram } from './geometric';
import { buildScanSubmission, deviceModelFor } from './scanSubmission';
import { frequencyDomain } from './spectral';

const base = { scanStartMs: Date.UTC(2026, 0, 2, 3, 4, 5, 678), scanEndMs: Date.UTC(2026, 0, 2, 3, 9, 5, 678) + 1234, fs: 250 };
const resultOf = (rr: number[], samples: number[] = [1, -2, 3]) => buildFinalScanResult({ ...base, rr, samples });

describe('rounding', () => {
  it.each([
    [12.5, 13],
    [37.5, 38],
    [-0.5, 0],
    [2.4999, 2],
    [-2.5, -2],
    [0.49999999999999994, 0], // the largest double below 0.5
    [4503599627370497, 4503599627370497], // odd whole number above 2^52
  ])('whole numbers: %d → %d', (x, r) => expect(roundHalfUp(x)).toBe(r));

  it.each([
    [66.666666, 66.67],
    [1.005, 1], // the stored double is just below 1.005
    [1.125, 1.13], // exactly representable tie goes away from zero
    [-1.125, -1.13],
    [0.1 + 0.2, 0.3],
  ])('two decimals: %d → %d', (x, r) => expect(round2(x)).toBe(r));
});

describe('FinalScanResult', () => {
  it('gives zeros, an empty histogram and still the duration, date and waveform without intervals', () => {
    const r = resultOf([]);
    expect(r.scanDate.toISOString()).toBe('2026-01-02T03:04:05.678Z');
    expect(r.duration).toBe(301.23);
    for (const k of ['pulseAvg', 'pulseMin', 'pulseMax', 'vlfPercent', 'lfPercent', 'hfPercent', 'lfnu', 'hfnu', 'rrnn', 'sdnn', 'sdnnPerBeat', 'rmssd', 'pnn50', 'cv', 'amo', 'mo', 'ti', 'vr', 'rrMax', 'rrMin'] as const) {
      expect(r[k]).toBe(0);
    }
    expect(r.rrHistogram).toEqual({ unit: 'ms', binEdges: [], counts: [] });
    expect(r.ecgWaveform).toEqual({ sampleRateHz: 250, unit: 'raw', samples: [1, -2, 3] });
    expect(Array.isArray(r.ecgWaveform.samples)).toBe(true);
  });

  it('one interval of 1000 ms', () => {
    const r = resultOf([1000]);
    expect(r).toMatchObject({ pulseAvg: 60, rrnn: 1000, sdnn: 0, rmssd: 0, pnn50: 0, mo: 1000, amo: 100, vr: 0, ti: 0 });
    expect(r.rrHistogram).toEqual({ unit: 'ms', binEdges: [1000, 1040], counts: [1] });
  });

  it('[800, 900, 800]: pNN50 over N, RMSSD and the histogram', () => {
    const r = resultOf([800, 900, 800]);
    expect(r.pnn50).toBe(66.67);
    expect(r.rmssd).toBe(100);
    expect(r.rrHistogram).toEqual({ unit: 'ms', binEdges: [800, 840, 880, 920], counts: [2, 0, 1] });
    expect(r.sdnn).toBe(57.74);
    expect(r.sdnnPerBeat).toBe(round2(Math.sqrt(10000 / 3) / Math.sqrt(3)));
    expect(r.cv).toBe(round2((Math.sqrt(10000 / 3) / (2500 / 3)) * 100));
    expect(r).toMatchObject({ rrMax: 900, rrMin: 800, vr: 100, mo: 800, amo: 66.67 });
    // ti = 66.67 % / (2 × 0.8 s × 0.1 s) from unrounded values
    expect(r.ti).toBe(round2((200 / 3) / (2 * 0.04 * 20 * 0.1)));
  });

  it('pulseAvg is the mean of the instantaneous rates', () => {
    expect(resultOf([500, 1000]).pulseAvg).toBe(90);
  });

  it('seven intervals leave the five spectral fields at 0 while the time domain is filled', () => {
    const r = resultOf([800, 810, 820, 830, 820, 810, 800]);
    expect([r.vlfPercent, r.lfPercent, r.hfPercent, r.lfnu, r.hfnu]).toEqual([0, 0, 0, 0, 0]);
    expect(r.rrnn).toBe(812.86);
  });

  it('duration is never negative', () => {
    expect(buildFinalScanResult({ ...base, scanEndMs: base.scanStartMs - 10, rr: [], samples: [] }).duration).toBe(0);
  });
});

describe('geometric indices and histogram', () => {
  it('puts 1160 ms in class 29 and picks the lower class on equal counts', () => {
    expect(geometric([1160]).mo).toBe(1160);
    expect(geometric([840, 800, 845, 805]).mo).toBeCloseTo(800, 9);
  });

  it('counts an interval on the top edge in the last class', () => {
    expect(rrHistogram([800, 880])).toEqual({ unit: 'ms', binEdges: [800, 840, 880], counts: [1, 1] });
    expect(rrHistogram([812, 812])).toEqual({ unit: 'ms', binEdges: [800, 840], counts: [2] });
  });
});

describe('frequency-domain indices', () => {
  const modulated = (hz: number, n = 300) => {
    const rr: number[] = [];
    let t = 0;
    for (let i = 0; i < n; i++) {
      const v = 850 + 40 * Math.sin(2 * Math.PI * hz * t);
      rr.push(v);
      t += v / 1000;
    }
    return rr;
  };

  it('places a 0.1 Hz rhythm in LF and a 0.25 Hz rhythm in HF', () => {
    const lf = frequencyDomain(modulated(0.1));
    expect(lf.lfPercent).toBeGreaterThan(90);
    expect(lf.lfnu + lf.hfnu).toBeCloseTo(100, 9);
    const hf = frequencyDomain(modulated(0.25));
    expect(hf.hfPercent).toBeGreaterThan(90);
    expect(hf.vlfPercent + hf.lfPercent + hf.hfPercent).toBeCloseTo(100, 9);
  });

  it('gives zeros for a constant rhythm', () => {
    expect(frequencyDomain(new Array(100).fill(800))).toEqual({ vlfPercent: 0, lfPercent: 0, hfPercent: 0, lfnu: 0, hfnu: 0 });
  });
});

describe('buildScanSubmission', () => {
  const result: FinalScanResult = resultOf([800, 900, 800]);
  const now = new Date(Date.UTC(2026, 0, 2, 4, 0, 0, 5));

  it('writes the dates as ISO text, the waveform as a plain array and the device fields', () => {
    const body = buildScanSubmission({ result, deviceName: 'JQX600-Velmora', deviceModel: deviceModelFor(90), now });
    const json = JSON.parse(JSON.stringify(body));
    expect(json.scanDate).toBe('2026-01-02T03:04:05.678Z');
    expect(json.end_time).toBe('2026-01-02T04:00:00.005Z');
    expect(json.ecgWaveform).toEqual({ sampleRateHz: 250, unit: 'raw', samples: [1, -2, 3] });
    expect(json).toMatchObject({ device_name: 'JQX600-Velmora', device_model: 'Now', tags: [], pnn50: 66.67 });
    expect('description' in json).toBe(false);
    expect('kioskMode' in json).toBe(false);
  });

  it.each([
    [{ description: '  left arm  ' }, { description: 'left arm' }],
    [{ description: '   ' }, {}],
    [{ tags: ['a', 'b'] }, { tags: ['a', 'b'] }],
    [{ kioskMode: true }, { kioskMode: true }],
  ])('optional fields %j', (extra, expected) => {
    const body = buildScanSubmission({ result, deviceName: 'x', deviceModel: 'Core', now, ...extra });
    expect(body).toMatchObject(expected);
    if (!('description' in expected)) expect(body).not.toHaveProperty('description');
  });

  it('chooses "Core" for anything but a 90-second scan', () => {
    expect(deviceModelFor(240)).toBe('Core');
  });
});
