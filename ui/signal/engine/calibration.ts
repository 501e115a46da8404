// Calibration judgement: does the recent rhythm look stable enough to start counting?
import { cleanRrIntervals, rrFromPeaks } from '../detection/cleanRrIntervals';
import { PanTompkinsDetector } from '../detection/panTompkinsDetector';
import { mean, sampleSd } from '../hrv/timeDomain';
import { roundHalfUp } from '../rounding';
import type { SampleBuffer } from './sampleBuffer';

export const CALIBRATION_WINDOWS_SEC = [8, 12, 17] as const;

export interface CalibrationVerdict {
  heartRate: number;
  variability: number;
  accepted: boolean;
  intervals: number[];
}

/** The first window holding at least 9 beats decides; null when no window could decide. */
export function judgeCalibration(buffer: SampleBuffer, fs: number): CalibrationVerdict | null {
  for (const seconds of CALIBRATION_WINDOWS_SEC) {
    const w = roundHalfUp(fs * seconds);
    const needed = seconds === 8 ? roundHalfUp(6 * fs) : w;
    if (buffer.length < needed) return null;
    const peaks = PanTompkinsDetector(buffer.last(w), fs);
    if (peaks.length < 9) continue;
    const intervals = cleanRrIntervals(rrFromPeaks(peaks, fs));
    if (intervals.length < 8) return null;
    const m = mean(intervals);
    const variability = sampleSd(intervals) / m;
    const heartRate = 60000 / m;
    return { heartRate, variability, accepted: variability < 0.2 && heartRate >= 40 && heartRate <= 180, intervals };
  }
  return null;
}
