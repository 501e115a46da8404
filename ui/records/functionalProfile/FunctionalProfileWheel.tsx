// The functional profile wheel: twelve meridian sectors as long as their percentages, ringed by five element arcs.
import { arc } from 'd3-shape';

export interface FunctionalProfile {
  result?: { meridians?: Record<string, number>; elements?: Record<string, number> };
}

export const PROFILE_MERIDIANS: [key: string, colour: string][] = [
  ['LU', '#8dd3c7'], ['LI', '#ffffb3'], ['ST', '#bebada'], ['SP', '#fb8072'], ['HT', '#80b1d3'], ['SI', '#fdb462'],
  ['PC', '#b3de69'], ['TE', '#fccde5'], ['KD', '#d9d9d9'], ['BL', '#bc80bd'], ['GB', '#ccebc5'], ['LR', '#ffed6f'],
];

export const PROFILE_ELEMENTS: [key: string, slices: number, colour: string][] = [
  ['WOOD', 2, '#7BC96F'], ['FIRE', 4, '#F26B4F'], ['EARTH', 2, '#F2C94C'], ['METAL', 2, '#B784F7'], ['WATER', 2, '#56CCF2'],
];

const SLICE = (2 * Math.PI) / 12;

interface Sector {
  innerRadius: number;
  outerRadius: number;
  startAngle: number;
  endAngle: number;
  padAngle: number;
}

const sector = arc<Sector>();

/** The outer radius of a meridian at `percent`: 70 at 0, 160 at 100. */
export const meridianOuter = (percent: number) => 70 + (percent / 100) * 90;

/** Draws only when handed a record; without one the drawing area stays empty. */
export function FunctionalProfileWheel({ profile }: { profile?: FunctionalProfile | null }) {
  const meridians = profile?.result?.meridians ?? {};
  const elements = profile?.result?.elements ?? {};
  let elementStart = 0;
  return (
    <svg className="functional-profile-wheel" viewBox={profile ? '0 0 500 500' : undefined} role="img" aria-label="Functional profile" data-testid="functional-profile-wheel">
      {profile && (
        <g transform="translate(250 250)">
          {PROFILE_MERIDIANS.map(([key, colour], i) => {
            const r = typeof meridians[key] === 'number' ? meridians[key] : 0;
            const d: Sector = { innerRadius: 70, outerRadius: meridianOuter(r), startAngle: i * SLICE, endAngle: (i + 1) * SLICE, padAngle: 0.01 };
            const [cx, cy] = sector.centroid(d);
            return (
              <g key={key}>
                <path d={sector(d) ?? ''} fill={colour} data-testid={`profile-${key}`} />
                <text
                  x={1.3 * cx}
                  y={1.3 * cy}
                  fontSize={10}
                  textAnchor="middle"
                  dominantBaseline="middle"
                  transform={`rotate(${(i + 0.5) * 30 - 90} ${1.3 * cx} ${1.3 * cy})`}
                >
                  {`${key} ${Math.round(r)}%`}
                </text>
              </g>
            );
          })}
          {PROFILE_ELEMENTS.map(([key, slices, colour]) => {
            const d: Sector = { innerRadius: 175, outerRadius: 205, startAngle: elementStart * SLICE, endAngle: (elementStart + slices) * SLICE, padAngle: 0.005 };
            elementStart += slices;
            const [cx, cy] = sector.centroid(d);
            return (
              <g key={key}>
                <path d={sector(d) ?? ''} fill={colour} />
                <text x={cx} y={cy} fontSize={11} fontWeight="bold" textAnchor="middle" dominantBaseline="middle">
                  {`${key} ${elements[key] ?? 0}%`}
                </text>
              </g>
            );
          })}
          <circle r={35} fill="#fff" stroke="#ccc" />
        </g>
      )}
    </svg>
  );
}
