// Texts and scales of the engineering monitor: the one-line status, chart ticks and result rows.
import { type FinalScanResult, type LiveUpdate, roundHalfUp } from '../../signal';

const pad = (text: string, width: number) => text.padStart(width, ' ');
const oneDecimal = (value: number, width = 5) => pad(value.toFixed(1), width);

/** The status line above the chart (also the canvas's accessible name). */
export function engineeringStatus(update: LiveUpdate | null): string {
  if (!update || update.phase === 'connecting') return 'Connecting...';
  switch (update.phase) {
    case 'aborted':
      return `Aborted: ${update.abortReason}`;
    case 'calibrating': {
      const restarts = update.calibRestartCount > 0 ? `  [restart ${update.calibRestartCount}/5]` : '';
      return `Calibrating... ${oneDecimal(update.elapsedSec)}s   (need stable RR, BPM 40-180, CV<20%)${restarts}`;
    }
    case 'scanning': {
      let text = `Scanning... ${pad(String(update.validBeats), 3)}/${update.targetBeats} beats   (${oneDecimal(update.elapsedSec)}s)`;
      if (update.bpmAvg > 0) {
        text += `   HR avg=${oneDecimal(update.bpmAvg)}  min=${oneDecimal(update.bpmMin)}  max=${oneDecimal(update.bpmMax)}`;
      }
      return text;
    }
    case 'done':
      return 'Scan complete';
    default:
      return '';
  }
}

/** About six round tick values covering [low, high]. */
export function tickValues(low: number, high: number): number[] {
  if (low === high) return [low];
  const base = 10 ** Math.floor(Math.log10((high - low) / 6));
  const r = (6 * base) / (high - low);
  const step = r <= 0.15 ? 10 * base : r <= 0.35 ? 5 * base : r <= 0.75 ? 2 * base : base;
  const ticks: number[] = [];
  for (let v = Math.ceil(low / step) * step; v <= high + 1e-9; v += step) {
    ticks.push(Math.round(v * 1e6) / 1e6);
  }
  return ticks;
}

const two = (n: number) => String(n).padStart(2, '0');

/** "00:01:15 (75.5s)" for 75.46 s. */
export function durationText(seconds: number): string {
  const whole = roundHalfUp(seconds);
  const h = Math.floor(whole / 3600);
  const m = Math.floor((whole % 3600) / 60);
  const s = whole % 60;
  return `${two(h)}:${two(m)}:${two(s)} (${seconds.toFixed(1)}s)`;
}

export type ResultRow = [field: string, value: string];

const LEFT: (keyof FinalScanResult)[] = ['pulseAvg', 'pulseMin', 'pulseMax', 'vlfPercent', 'lfPercent', 'hfPercent', 'lfnu', 'hfnu', 'rrnn'];
const RIGHT: (keyof FinalScanResult)[] = ['sdnn', 'rmssd', 'pnn50', 'cv', 'amo', 'mo', 'ti', 'vr', 'rrMax', 'rrMin'];

/** The two columns of the result table. */
export function resultColumns(result: FinalScanResult): [ResultRow[], ResultRow[]] {
  const four = (field: keyof FinalScanResult): ResultRow => [field, (result[field] as number).toFixed(4)];
  return [
    [['scanDate', result.scanDate.toLocaleString()], ['duration', durationText(result.duration)], ...LEFT.map(four)],
    RIGHT.map(four),
  ];
}
