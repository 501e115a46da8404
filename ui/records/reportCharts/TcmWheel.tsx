// The Traditional Chinese Medicine wheel: five elements outside, twelve meridians inside, labels on arcs.
import { useId, useState, type MouseEvent } from 'react';
import { arc } from 'd3-shape';
import { HoverTip } from './ChartKit';
import type { MeridianAnswer } from './chartRecords';

export const ELEMENTS = ['METAL', 'WOOD', 'EARTH', 'FIRE', 'WATER'] as const;
export const MERIDIANS = ['LU', 'LI', 'ST', 'SP', 'HT', 'SI', 'PC', 'TE', 'KD', 'BL', 'GB', 'LR'] as const;

export const TCM_COLOURS: Record<string, string> = {
  LU: '#E9D5FF', LI: '#A7F3D0', ST: '#FDE68A', SP: '#FBCFE8', HT: '#F9A8D4', SI: '#FDE68A', PC: '#D8B4FE', TE: '#FBCFE8',
  KD: '#BAE6FD', BL: '#7DD3FC', GB: '#FDE68A', LR: '#C4B5FD',
  METAL: '#FDBA74', WOOD: '#86EFAC', EARTH: '#FACC15', FIRE: '#FB923C', WATER: '#7DD3FC',
};

const CENTRE = 300;
const ring = arc<{ startAngle: number; endAngle: number; innerRadius: number; outerRadius: number }>();

/** An arc of radius r from one angle to the next (clockwise from twelve o'clock), for `textPath`. */
function labelArc(r: number, from: number, to: number): string {
  const point = (a: number) => [CENTRE + r * Math.sin(a), CENTRE - r * Math.cos(a)];
  const [x0, y0] = point(from);
  const [x1, y1] = point(to);
  return `M ${x0} ${y0} A ${r} ${r} 0 0 1 ${x1} ${y1}`;
}

interface Segment {
  key: string;
  kind: 'Element' | 'Meridian';
  percent: number;
  start: number;
  end: number;
  inner: number;
  outer: number;
  labelR: number;
  size: number;
  weight: number;
}

function segmentsOf(answer: MeridianAnswer): Segment[] {
  const pct = (map: Record<string, number> | undefined, key: string) => (typeof map?.[key] === 'number' ? map[key] : 0);
  const elements = ELEMENTS.map((key, i) => ({
    key, kind: 'Element' as const, percent: pct(answer.elements, key),
    start: (i * 2 * Math.PI) / 5, end: ((i + 1) * 2 * Math.PI) / 5, inner: 220, outer: 280, labelR: 250, size: 14, weight: 600,
  }));
  const meridians = MERIDIANS.map((key, i) => ({
    key, kind: 'Meridian' as const, percent: pct(answer.meridians, key),
    start: (i * 2 * Math.PI) / 12, end: ((i + 1) * 2 * Math.PI) / 12, inner: 150, outer: 220, labelR: 185, size: 11, weight: 400,
  }));
  return [...elements, ...meridians];
}

export function TcmWheel({ answer }: { answer: MeridianAnswer }) {
  const id = useId().replace(/:/g, '');
  const [hover, setHover] = useState<{ segment: Segment; x: number; y: number } | null>(null);
  const move = (segment: Segment) => (event: MouseEvent) => {
    const frame = (event.currentTarget as SVGElement).closest('.report-chart-plot')?.getBoundingClientRect();
    setHover({ segment, x: event.clientX - (frame?.left ?? 0), y: event.clientY - (frame?.top ?? 0) });
  };
  return (
    <div className="report-chart-plot tcm-wheel">
      <svg viewBox="0 0 600 600" role="img" aria-label="Meridian and element wheel" onMouseLeave={() => setHover(null)}>
        {segmentsOf(answer).map((s) => (
          <g key={s.key} onMouseMove={move(s)} data-testid={`tcm-${s.key}`}>
            <path
              transform={`translate(${CENTRE} ${CENTRE})`}
              d={ring({ startAngle: s.start, endAngle: s.end, innerRadius: s.inner, outerRadius: s.outer }) ?? ''}
              fill={TCM_COLOURS[s.key]}
              stroke="#fff"
            />
            <path id={`${id}-${s.key}`} d={labelArc(s.labelR, s.start, s.end)} fill="none" />
            <text fontSize={s.size} fontWeight={s.weight} fill="#333" pointerEvents="none">
              <textPath href={`#${id}-${s.key}`} startOffset="50%" textAnchor="middle">
                {`${s.key} ${Math.round(s.percent)}%`}
              </textPath>
            </text>
          </g>
        ))}
        <circle cx={CENTRE} cy={CENTRE} r={90} fill="#fff" />
        <foreignObject x={CENTRE - 70} y={CENTRE - 60} width={140} height={120}>
          <p className="tcm-disclaimer">{answer.meta?.disclaimer ?? ''}</p>
        </foreignObject>
      </svg>
      <HoverTip at={hover}>
        {hover && (
          <>
            <strong>{hover.segment.key}</strong> {`${Math.round(hover.segment.percent)}%`} <small>{hover.segment.kind}</small>
          </>
        )}
      </HoverTip>
    </div>
  );
}
