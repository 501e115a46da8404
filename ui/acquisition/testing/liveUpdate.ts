// A live update record for page tests: all zero and empty unless given.
import type { LiveUpdate } from '../../signal';

export const liveUpdate = (over: Partial<LiveUpdate> = {}): LiveUpdate => ({
  phase: 'idle',
  contact: 'WAITING',
  elapsedSec: 0,
  calibRestartCount: 0,
  validBeats: 0,
  targetBeats: 300,
  bpmAvg: 0,
  bpmMin: 0,
  bpmMax: 0,
  ecgDisplay: [],
  ecgDisplayStartIndex: 0,
  ecgDisplaySampleRateHz: 250,
  rrLive: [],
  abortReason: '',
  ...over,
});
