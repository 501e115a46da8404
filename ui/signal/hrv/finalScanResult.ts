// The condensed record of one finished scan; its field names and units are shared with the cloud service.
import { round2, roundHalfUp } from '../rounding';
import { geometric, rrHistogram, type RrHistogram } from './geometric';
import { frequencyDomain } from './spectral';
import { timeDomain } from './timeDomain';

export interface EcgWaveform {
  sampleRateHz: number;
  unit: 'raw';
  samples: number[];
}

export interface FinalScanResult {
  scanDate: Date;
  duration: number;
  pulseAvg: number;
  pulseMin: number;
  pulseMax: number;
  vlfPercent: number;
  lfPercent: number;
  hfPercent: number;
  lfnu: number;
  hfnu: number;
  rrnn: number;
  sdnn: number;
  sdnnPerBeat: number;
  rmssd: number;
  pnn50: number;
  cv: number;
  amo: number;
  mo: number;
  ti: number;
  vr: number;
  rrMax: number;
  rrMin: number;
  ecgWaveform: EcgWaveform;
  rrHistogram: RrHistogram;
}

export interface FinalScanInput {
  /** The final cleaned RR list (ms), already cut to the target beat count. */
  rr: readonly number[];
  scanStartMs: number;
  scanEndMs: number;
  fs: number;
  /** Raw samples from the scan start index to the end of the buffer. */
  samples: ArrayLike<number>;
}

/** A plain JSON array (never a typed array), copied with a loop: typed-array iteration is slow. */
function plainCopy(x: ArrayLike<number>): number[] {
  const out = new Array<number>(x.length);
  for (let i = 0; i < x.length; i++) out[i] = x[i];
  return out;
}

export function buildFinalScanResult(input: FinalScanInput): FinalScanResult {
  const { rr } = input;
  const t = timeDomain(rr);
  const f = frequencyDomain(rr);
  const g = geometric(rr);
  return {
    scanDate: new Date(input.scanStartMs),
    duration: round2(Math.max(0, (input.scanEndMs - input.scanStartMs) / 1000)),
    pulseAvg: roundHalfUp(t.pulseAvg),
    pulseMin: roundHalfUp(t.pulseMin),
    pulseMax: roundHalfUp(t.pulseMax),
    vlfPercent: round2(f.vlfPercent),
    lfPercent: round2(f.lfPercent),
    hfPercent: round2(f.hfPercent),
    lfnu: round2(f.lfnu),
    hfnu: round2(f.hfnu),
    rrnn: round2(t.rrnn),
    sdnn: round2(t.sdnn),
    sdnnPerBeat: round2(t.sdnnPerBeat),
    rmssd: round2(t.rmssd),
    pnn50: round2(t.pnn50),
    cv: round2(t.cv),
    amo: round2(g.amo),
    mo: round2(g.mo),
    ti: round2(g.ti),
    vr: round2(t.vr),
    rrMax: round2(t.rrMax),
    rrMin: round2(t.rrMin),
    ecgWaveform: { sampleRateHz: input.fs, unit: 'raw', samples: plainCopy(input.samples) },
    rrHistogram: rrHistogram(rr),
  };
}
