// One engine per visit of a scanning page, with the profiler installed and its 100 ms tick timer.
import { useEffect, useMemo, useRef } from 'react';
import { RozevAzuriro, setSectionTimer } from '../engine/rozevAzuriro';
import type { EngineOptions } from '../engine/types';
import { EcgPerfProfiler } from '../profiler/ecgPerfProfiler';

export const TICK_MS = 100;

export interface ScanEngineHandle {
  engine: RozevAzuriro;
  /** Starts the repeating tick (replacing an earlier one); `onIdle` runs once when the engine stops scanning. */
  startTicks(onIdle: () => void): void;
  stopTicks(): void;
}

/**
 * The options are read once, when the page is first shown; callbacks reach the page through the
 * latest `options` object so that they always see current state.
 */
export function useScanEngine(options: EngineOptions): ScanEngineHandle {
  const latest = useRef(options);
  latest.current = options;
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);

  const handle = useMemo<ScanEngineHandle>(() => {
    const first = latest.current;
    const engine = new RozevAzuriro({
      ...first,
      onLiveUpdate: (update) => latest.current.onLiveUpdate?.(update),
      onResult: (result) => latest.current.onResult?.(result),
      onAbort: (reason) => latest.current.onAbort?.(reason),
    });
    const stopTicks = () => {
      if (timer.current !== null) clearInterval(timer.current);
      timer.current = null;
    };
    return {
      engine,
      stopTicks,
      startTicks(onIdle) {
        stopTicks();
        timer.current = setInterval(() => {
          engine.tick();
          if (!engine.isScanning()) {
            stopTicks();
            onIdle();
          }
        }, TICK_MS);
      },
    };
  }, []);

  useEffect(() => {
    setSectionTimer(EcgPerfProfiler.sectionTimer);
    const disarm = EcgPerfProfiler.armStallDetector();
    return () => {
      disarm();
      handle.stopTicks();
    };
  }, [handle]);

  return handle;
}
