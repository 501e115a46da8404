// A score drawn as a battery that fills to the score's level in its band's colour.
import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { fillLevel, gaugeBody, stepInterval, type GaugeSize } from './gaugeMath';
import { scoreBandFor } from './scoreBand';

export interface ReadinessGaugeProps {
  to?: number;
  min?: number;
  speed?: number;
  size?: GaugeSize;
  horizontal?: boolean;
  showLabel?: boolean;
  showPercentage?: boolean;
  infinite?: boolean;
  error?: boolean;
  onComplete?: () => void;
  batteryColor?: string;
  borderColor?: string;
  className?: string;
}

/**
 * The displayed value: starts at `min`, one step every 30 × `speed` ms up to `to`.
 * Steps never pass `to`, so a fractional score ends in its own band.
 */
export function useGaugeCount(min: number, to: number, speed: number, infinite: boolean, error: boolean, onComplete?: () => void): number {
  const [value, setValue] = useState(min);
  const speedRef = useRef(speed);
  const onCompleteRef = useRef(onComplete);
  speedRef.current = speed;
  onCompleteRef.current = onComplete;

  useEffect(() => {
    let current = min;
    let completed = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    setValue(min);
    if (error) return undefined;

    const reportCompletion = () => {
      if (!infinite && !completed && current >= to) {
        completed = true;
        onCompleteRef.current?.();
      }
    };
    const step = () => {
      if (current < to) current = Math.min(current + 1, to);
      else if (infinite) current = min;
      else return;
      setValue(current);
      reportCompletion();
      schedule();
    };
    const schedule = () => {
      timer = setTimeout(step, stepInterval(speedRef.current));
    };
    reportCompletion();
    if (!completed) schedule();
    return () => clearTimeout(timer);
  }, [min, to, infinite, error]);

  return value;
}

function ServerOffIcon({ size }: { size: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="none" stroke="#ffffff" strokeWidth="1.8" strokeLinecap="round" aria-label="Service unavailable" role="img">
      <rect x="3" y="4" width="18" height="7" rx="2" />
      <rect x="3" y="13" width="18" height="7" rx="2" />
      <path d="M7 7.5h.01M7 16.5h.01M2 2l20 20" />
    </svg>
  );
}

export function ReadinessGauge({
  to = 100,
  min = 5,
  speed = 1,
  size = 'md',
  horizontal = false,
  showLabel = false,
  showPercentage = true,
  infinite = false,
  error = false,
  onComplete,
  batteryColor = 'rgba(255,255,255,0.08)',
  borderColor = 'rgba(255,255,255,0.2)',
  className,
}: ReadinessGaugeProps) {
  const value = useGaugeCount(min, to, speed, infinite, error, onComplete);
  const band = scoreBandFor(value, error);
  const level = fillLevel(value, min, to, error);
  const shown = Math.max(0, Math.min(100, Number.isFinite(level) ? level : 0));
  const body = gaugeBody(size, horizontal);
  const still = min === to;
  const along = horizontal ? 'width' : 'height';
  // The band colour travels through registered custom properties, so a change of band
  // fades over 0.8 s even though the fill itself is a gradient.
  const fillStyle = {
    [along]: `${shown}%`,
    '--gauge-color': band.color,
    '--gauge-color-soft': `${band.color}66`,
    background: `linear-gradient(${horizontal ? 'to right' : 'to top'}, var(--gauge-color), var(--gauge-color-soft))`,
    transition: still ? 'none' : `${along} 0.4s ease-out, --gauge-color 0.8s, --gauge-color-soft 0.8s`,
  } as CSSProperties;
  const glowStyle: CSSProperties = {
    [along]: `${shown}%`,
    background: `radial-gradient(ellipse at ${horizontal ? 'left center' : 'center bottom'}, ${band.glow}55, transparent 70%)`,
    transition: still ? 'none' : `${along} 0.4s ease-out`,
  };
  const percentFont = horizontal ? body.height * 0.3 : body.width * 0.2;
  const classes = ['readiness-gauge', horizontal ? 'readiness-gauge-horizontal' : 'readiness-gauge-upright', className]
    .filter(Boolean)
    .join(' ');

  return (
    <div className={classes} data-value={value} data-fill={shown} data-band={band.label} data-error={error || undefined}>
      <div className="gauge-battery">
        <div
          className="gauge-terminal"
          style={
            horizontal
              ? { width: 14, height: body.height * 0.3, background: borderColor }
              : { width: body.width * 0.3, height: 14, background: borderColor }
          }
        />
        <div
          className="gauge-body"
          style={{ width: body.width, height: body.height, borderColor, background: batteryColor }}
        >
          <div className="gauge-fill" style={fillStyle}>
            {[0, 1, 2, 3].map((i) => (
              <span
                key={i}
                className="gauge-bubble"
                style={
                  {
                    // Turned a quarter, "from the left" becomes "from the bottom".
                    [horizontal ? 'bottom' : 'left']: `${20 + 18 * i}%`,
                    width: i % 2 === 0 ? 5 : 8,
                    height: i % 2 === 0 ? 5 : 8,
                    background: band.color,
                    animationDuration: `${2.5 + 0.4 * i}s`,
                    animationDelay: `${0.6 * i}s`,
                    '--bubble-rise': `${(horizontal ? body.width : body.height) / 2}px`,
                    '--bubble-drift': `${(horizontal ? -1 : 1) * (i - 1.5) * 12}px`,
                  } as CSSProperties
                }
              />
            ))}
          </div>
          <div className="gauge-glow" style={glowStyle} />
          {error ? (
            <div className="gauge-percent">
              <ServerOffIcon size={body.height * 0.3} />
            </div>
          ) : showPercentage ? (
            <div className="gauge-percent" style={{ fontSize: percentFont }}>
              {`${Math.round(value)}%`}
            </div>
          ) : null}
        </div>
      </div>
      {showLabel ? (
        <div className="gauge-label">
          <div className="gauge-label-row" key={`l-${band.label}`}>
            <span className="gauge-dot" style={{ background: band.color, boxShadow: `0 0 10px ${band.color}` }} />
            <span className="gauge-label-text" style={{ color: band.color }}>
              {band.label}
            </span>
          </div>
          {band.description ? (
            <div className="gauge-description" key={`d-${band.label}`}>
              {band.description}
            </div>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
