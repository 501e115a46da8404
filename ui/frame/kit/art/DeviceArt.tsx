// The drawing of the sensor: a dark body, the two thumb pads and the status ring between them.
import { useState, type PointerEvent } from 'react';
import type { DeviceStatus } from '../../store/deviceSlice';

const WIDTH = 368;
const HEIGHT = 163;

export const RING_COLOURS = { disconnected: '#8a8f98', connected: '#0A84FF' } as const;

export interface DeviceArtProps {
  status?: 'disconnected' | 'connecting' | 'connected' | DeviceStatus;
  /** Width in pixels; absent means full size. */
  size?: number;
  interactive?: boolean;
}

function Pad({ cx, label, name, interactive }: { cx: number; label: string; name: string; interactive: boolean }) {
  const [pressed, setPressed] = useState(false);
  const press = (down: boolean) => (event: PointerEvent) => {
    if (event.pointerType === 'mouse' || event.pointerType === 'touch') setPressed(down);
  };
  const circle = (
    <>
      <circle cx={cx} cy={81.5} r={46} fill={pressed ? '#1c1f26' : '#2a2e37'} stroke="#3a3f4a" strokeWidth={3} />
      <text x={cx} y={90} textAnchor="middle" fontSize={26} fill="#c9ccd3" fontFamily="inherit">
        {label}
      </text>
    </>
  );
  if (!interactive) return <g>{circle}</g>;
  return (
    <g
      role="button"
      aria-label={name}
      aria-pressed={pressed}
      tabIndex={0}
      data-pressed={pressed || undefined}
      onPointerDown={press(true)}
      onPointerUp={press(false)}
      onPointerLeave={press(false)}
      onPointerCancel={press(false)}
      style={{ cursor: 'pointer' }}
    >
      {circle}
    </g>
  );
}

export function DeviceArt({ status = 'disconnected', size, interactive = true }: DeviceArtProps) {
  const scale = (size ?? WIDTH) / WIDTH;
  const ring = status === 'connecting' ? 'connecting' : status === 'connected' ? 'connected' : 'disconnected';
  return (
    <svg
      className="device-art"
      data-status={ring}
      width={WIDTH * scale}
      height={HEIGHT * scale}
      viewBox={`0 0 ${WIDTH} ${HEIGHT}`}
      aria-hidden={interactive ? undefined : true}
    >
      <rect x={2} y={2} width={WIDTH - 4} height={HEIGHT - 4} rx={78} fill="#15171c" stroke="#2b2f38" strokeWidth={3} />
      <Pad cx={84} label="L" name="Left" interactive={interactive} />
      <Pad cx={284} label="R" name="Right" interactive={interactive} />
      <circle
        className={`device-art-ring device-art-ring-${ring}`}
        cx={184}
        cy={81.5}
        r={16}
        fill="none"
        strokeWidth={6}
        stroke={ring === 'connecting' ? RING_COLOURS.connected : RING_COLOURS[ring]}
      />
    </svg>
  );
}
