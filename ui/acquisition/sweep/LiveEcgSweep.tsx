// The live ECG trace of the scanning pages: the engine's display window as a sweeping canvas trace.
import { useEffect, useMemo, useRef, useState } from 'react';
import { EcgPerfProfiler } from '../profiler/ecgPerfProfiler';
import { drawSweep } from './drawSweep';
import type { SweepContext } from './sweepContext';
import { EmptyState } from './EmptyState';
import { SweepLayer } from './sweepLayer';
import { SweepModel, sweepMessage } from './sweepModel';

export interface LiveEcgSweepProps {
  samples: ArrayLike<number>;
  samplesStartIndex?: number;
  sampleRateHz?: number;
  phase: string;
  contactOk: boolean;
  height?: number;
  backgroundColor?: string;
  testId?: string;
  showBoundaryGuides?: boolean;
  variant?: 'bare' | 'card';
  autoFlipPolarity?: boolean;
}

function useElementSize(ref: React.RefObject<HTMLElement | null>): { width: number; height: number } {
  const [size, setSize] = useState({ width: 0, height: 0 });
  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    const apply = (w: number, h: number) => {
      const next = { width: Math.max(1, Math.round(w)), height: Math.max(1, Math.round(h)) };
      setSize((prev) => (prev.width === next.width && prev.height === next.height ? prev : next));
    };
    const rect = el.getBoundingClientRect();
    if (rect.width > 0 || rect.height > 0) apply(rect.width, rect.height);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver((entries) => {
      const r = entries[0]?.contentRect;
      if (r) apply(r.width, r.height);
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, [ref]);
  return size;
}

export function LiveEcgSweep({
  samples,
  samplesStartIndex,
  sampleRateHz = 250,
  phase,
  contactOk,
  height = 192,
  backgroundColor = '#020816',
  testId = 'live-ecg-sweep',
  showBoundaryGuides = false,
  variant = 'bare',
  autoFlipPolarity = true,
}: LiveEcgSweepProps) {
  const hostRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const model = useMemo(() => new SweepModel(), []);
  const layer = useMemo(() => new SweepLayer(), []);
  const frameRef = useRef<number | null>(null);
  const size = useElementSize(hostRef);
  const input = { samples, samplesStartIndex, sampleRateHz, phase, contactOk, autoFlipPolarity };
  const message = sweepMessage(input);
  const drawRef = useRef<() => void>(() => {});

  drawRef.current = () => {
    const canvas = canvasRef.current;
    const ctx = canvas?.getContext('2d') as SweepContext | null | undefined;
    if (!canvas || !ctx || size.width < 1) return;
    const dpr = typeof window !== 'undefined' && window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    const bw = Math.round(size.width * dpr);
    const bh = Math.round(size.height * dpr);
    if (canvas.width !== bw) canvas.width = bw;
    if (canvas.height !== bh) canvas.height = bh;
    drawSweep(
      ctx,
      model,
      { width: size.width, height: size.height, variant, showBoundaryGuides, showsMessage: message !== null, phase },
      dpr,
      layer,
    );
  };

  useEffect(() => {
    const cancel = () => {
      if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
      frameRef.current = null;
    };
    const wantsFrame = EcgPerfProfiler.sectionTimer('ecg.prepare', () => model.prepare(input, size.width, size.height));
    if (!wantsFrame) {
      cancel();
      drawRef.current();
      return;
    }
    if (frameRef.current !== null) return;
    const onFrame = () => {
      frameRef.current = null;
      const more = model.frame(performance.now());
      drawRef.current();
      if (more) frameRef.current = requestAnimationFrame(onFrame);
    };
    frameRef.current = requestAnimationFrame(onFrame);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- samples arrive as fresh arrays on every engine update; the other inputs change the state's meaning
  }, [samples, samplesStartIndex, sampleRateHz, phase, contactOk, autoFlipPolarity, size.width, size.height]);

  useEffect(
    () => () => {
      if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
      frameRef.current = null;
    },
    [],
  );

  return (
    <div
      ref={hostRef}
      role="img"
      aria-label={message ?? 'Live ECG waveform'}
      data-testid={testId}
      style={{ position: 'relative', width: '100%', height, background: backgroundColor, overflow: 'hidden' }}
    >
      <canvas ref={canvasRef} style={{ display: 'block', width: '100%', height: '100%' }} />
      {message !== null && (
        <div
          style={{
            position: 'absolute',
            inset: 0,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            pointerEvents: 'none',
          }}
        >
          {variant === 'card' ? (
            <EmptyState label={message} />
          ) : (
            <span
              style={{
                padding: '4px 10px',
                borderRadius: 999,
                background: 'rgba(255, 255, 255, 0.08)',
                color: 'rgba(255, 255, 255, 0.7)',
                fontSize: 13,
              }}
            >
              {message}
            </span>
          )}
        </div>
      )}
    </div>
  );
}
