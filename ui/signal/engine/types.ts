import type { FinalScanResult } from '../hrv/finalScanResult';
import type { Clock } from './clock';

export type Phase = 'idle' | 'connecting' | 'calibrating' | 'scanning' | 'done' | 'aborted';
export type Contact = 'WAITING' | 'OK' | 'NO_CONTACT';

export interface LiveUpdate {
  phase: Phase;
  contact: Contact;
  elapsedSec: number;
  calibRestartCount: number;
  validBeats: number;
  targetBeats: number;
  bpmAvg: number;
  bpmMin: number;
  bpmMax: number;
  ecgDisplay: number[];
  ecgDisplayStartIndex: number;
  ecgDisplaySampleRateHz: number;
  rrLive: number[];
  abortReason: string;
}

export interface EcgDisplay {
  samples: number[];
  startIndex: number;
}

export interface EngineOptions {
  fs?: number;
  targetBeats?: number;
  maxDurationSec?: number;
  calMaxRestarts?: number;
  onLiveUpdate?: (update: LiveUpdate) => void;
  onResult?: (result: FinalScanResult) => void;
  onAbort?: (reason: string) => void;
  /** Wall clock in ms; replaceable for replay and tests. */
  clock?: Clock;
}

/** Half-open range [start, end) of sample indices. */
export interface BadRegion {
  start: number;
  end: number;
}
