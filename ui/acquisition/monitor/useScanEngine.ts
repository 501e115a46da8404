// One engine per visit of a scanning page, with the profiler installed, its 100 ms tick timer
// and the sensor's ECG stream into it. The page going away ends all three here, whatever the
// page was doing: nothing reads or uploads a scan of a page that has gone.
import { useEffect, useMemo, useRef } from 'react';
import type { BluetoothLinkApi } from '../bluetooth/useBluetoothLink';
import { RozevAzuriro, setSectionTimer, type EngineOptions } from '../../signal';
import { EcgPerfProfiler } from '../profiler/ecgPerfProfiler';

export const TICK_MS = 100;

/** The limits a run is started with; the other options stay as first given. */
export type ScanLimits = Pick<EngineOptions, 'targetBeats' | 'maxDurationSec'>;

export interface ScanEngineHandle {
  /** The page's engine (another one only after a start with other limits). */
  readonly engine: RozevAzuriro;
  /**
   * Starts a run. With limits other than the engine's, the run gets an engine of those limits:
   * a page whose mode changed since it opened scans in the mode in force at the start.
   */
  startEngine(limits?: ScanLimits): void;
  /** Starts the repeating tick (replacing an earlier one); `onIdle` runs once when the engine stops scanning. */
  startTicks(onIdle: () => void): void;
  stopTicks(): void;
  /**
   * Subscribes the sensor's ECG notifications into the engine: the first packet while
   * connecting marks it connected, every packet is ingested. Resolves once subscribed; a stream
   * closed (or a page gone) meanwhile is closed again as soon as the subscription stands.
   */
  openStream(onError: (text: string) => void): Promise<void>;
  /** Ends the stream this page opened; nothing when none is open. Never rejects. */
  closeStream(): Promise<void>;
}

type StreamLink = Pick<BluetoothLinkApi, 'startHeartRateNotifications' | 'stopHeartRateNotifications'>;

/**
 * The engine's options are read once, when the page is first shown; callbacks reach the page
 * through the latest `options` object so that they always see current state, and stop when the
 * page has gone.
 */
export function useScanEngine(options: EngineOptions, link: StreamLink): ScanEngineHandle {
  const latest = useRef(options);
  latest.current = options;
  const linkRef = useRef(link);
  linkRef.current = link;
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);

  const handle = useMemo(() => {
    const first = latest.current;
    let gone = false;
    // Whether the page wants the stream, and whether a subscription of this page stands.
    let wanted = false;
    let subscribed = false;
    let limits: ScanLimits = { targetBeats: first.targetBeats, maxDurationSec: first.maxDurationSec };
    const build = () =>
      new RozevAzuriro({
        ...first,
        ...limits,
        onLiveUpdate: (update) => !gone && latest.current.onLiveUpdate?.(update),
        onResult: (result) => !gone && latest.current.onResult?.(result),
        onAbort: (reason) => !gone && latest.current.onAbort?.(reason),
      });
    let engine = build();
    const stopTicks = () => {
      if (timer.current !== null) clearInterval(timer.current);
      timer.current = null;
    };
    const closeStream = async () => {
      wanted = false;
      if (!subscribed) return;
      subscribed = false;
      await linkRef.current.stopHeartRateNotifications().catch(() => undefined);
    };
    const api: ScanEngineHandle = {
      get engine() {
        return engine;
      },
      startEngine(next) {
        if (next && (next.targetBeats !== limits.targetBeats || next.maxDurationSec !== limits.maxDurationSec)) {
          limits = { ...next };
          engine = build();
        }
        engine.start();
      },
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
      async openStream(onError) {
        wanted = true;
        await linkRef.current.startHeartRateNotifications(
          (packet) => {
            if (!wanted) return;
            if (engine.isScanning()) engine.markConnected();
            engine.ingest(packet);
          },
          (text) => !gone && onError(text),
        );
        subscribed = true;
        // Closed or left while subscribing: the subscription that just came up must not outlive it.
        if (!wanted) await closeStream();
      },
      closeStream,
    };
    return {
      api,
      /** The page has gone: tick, engine and stream end, and the engine reports to nobody. */
      leave() {
        gone = true;
        stopTicks();
        if (engine.isScanning()) engine.stop();
        void closeStream();
      },
      back() {
        gone = false;
      },
    };
  }, []);

  useEffect(() => {
    handle.back();
    setSectionTimer(EcgPerfProfiler.sectionTimer);
    const disarm = EcgPerfProfiler.armStallDetector();
    return () => {
      disarm();
      handle.leave();
    };
  }, [handle]);

  return handle.api;
}
