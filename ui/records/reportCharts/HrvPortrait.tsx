// "HRV Portrait": glows sized by the score, tinted by recovery and activation, softened by variability.
import type { CSSProperties } from 'react';
import { readLenientNumber } from '../reports/lenientNumber';
import { ChartCard } from './ChartKit';
import type { Metrics } from './derivedIndices';

const INFO = [
  'This is a visual representation of the HRV metrics recorded during this session — not a medical diagnosis, and not a scientifically validated aura measurement.',
  "The cyan glow reflects recovery-linked metrics (HF power, RMSSD, pNN50); the magenta/violet glow reflects activation-linked metrics (LF power, tension index, AMo). The overall size follows the readiness score, and the softness/pulse follows the session's beat-to-beat variability (SDNN, CV, RR range).",
];

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

export interface PortraitFactors {
  score: number;
  size: number;
  recovery: number;
  activation: number;
  variability: number;
}

export function portraitFactors(metrics: Metrics | null, score: number): PortraitFactors {
  const read = (key: string) => (metrics ? readLenientNumber(metrics[key]) : undefined);
  const norm = (value: number | undefined, lo: number, hi: number) => (value === undefined ? 0.5 : clamp01((value - lo) / (hi - lo)));
  const mean = (...values: number[]) => values.reduce((s, v) => s + v, 0) / values.length;
  const b = read('readinessScore') ?? score;
  const rrMax = read('rr_max');
  const rrMin = read('rr_min');
  return {
    score: b,
    size: clamp01(b / 100),
    recovery: mean(norm(read('hfnu'), 0, 100), norm(read('hf_percent'), 0, 100), norm(read('rmssd'), 10, 100), norm(read('pnn50'), 0, 50)),
    activation: mean(norm(read('lfnu'), 0, 100), norm(read('lf_percent'), 0, 100), norm(read('ti'), 10, 300), norm(read('amo'), 20, 70)),
    variability: mean(norm(read('sdnn'), 10, 100), norm(read('cv'), 2, 15), norm(rrMax !== undefined && rrMin !== undefined ? rrMax - rrMin : undefined, 50, 400)),
  };
}

export const silhouetteFor = (gender: string | null | undefined) => (gender === 'F' ? '/woman.png' : '/man.png');

interface Glow {
  name: string;
  rx: number;
  ry: number;
  top: number;
  left: number;
  turn: number;
  blur: number;
  rgb: string;
  strength: number;
  stops: [number, number, number];
  period: number | null;
  delay: number;
  radius: string;
}

function gradient(glow: Glow): string {
  const c = (a: number) => `rgba(${glow.rgb}, ${a.toFixed(3)})`;
  if (glow.name === 'core') return `radial-gradient(ellipse at center, ${c(glow.strength)} 0%, ${c(0.65 * glow.strength)} 45%, ${c(0)} 78%)`;
  const [full, , clear] = glow.stops;
  const secondShare = glow.name === 'transition' ? 0.65 : 0.7;
  const secondAt = glow.name === 'magenta' ? 68 : glow.name === 'transition' ? 66 : 65;
  return `radial-gradient(ellipse at center, ${c(0)} 0%, ${c(glow.strength)} ${full}%, ${c(secondShare * glow.strength)} ${secondAt}%, ${c(0)} ${clear}%)`;
}

export function HrvPortrait({ metrics, score, accent, gender }: { metrics: Metrics | null; score: number; accent: string; gender: string | null }) {
  const f = portraitFactors(metrics, score);
  const T = 6 - 1.5 * f.variability;
  const glows: Glow[] = [
    { name: 'magenta', rx: 163.8, ry: 229.6, top: 46, left: 48, turn: -6, blur: 62 + 8 * f.variability, rgb: '224, 64, 255', strength: 0.72 + 0.18 * f.activation, stops: [45, 68, 92], period: T, delay: 0, radius: '46% 54% 52% 48% / 44% 48% 52% 56%' },
    { name: 'transition', rx: 126, ry: 190.4, top: 44, left: 51, turn: 9, blur: 50 + 8 * f.variability, rgb: '140, 90, 255', strength: 0.68 + 0.18 * ((f.activation + f.recovery) / 2), stops: [42, 66, 90], period: 0.9 * T, delay: 0.4, radius: '52% 48% 44% 56% / 50% 42% 58% 50%' },
    { name: 'cyan', rx: 96.6, ry: 151.2, top: 51, left: 48.5, turn: -4, blur: 40 + 8 * f.variability, rgb: '30, 235, 255', strength: 0.75 + 0.2 * f.recovery, stops: [40, 65, 88], period: 0.8 * T, delay: 0.7, radius: '48% 52% 56% 44% / 54% 46% 54% 46%' },
    { name: 'core', rx: 63, ry: 106.4, top: 50, left: 50, turn: 3, blur: 26, rgb: '255, 255, 255', strength: 0.85 + 0.1 * f.recovery, stops: [0, 45, 78], period: null, delay: 0, radius: '50% 50% 46% 54% / 52% 52% 48% 48%' },
  ];
  const scale = 1 + (f.size - 0.5) * 0.16;
  return (
    <ChartCard title="HRV Portrait" infoLabel="About this visualization" info={INFO.map((p) => <p key={p}>{p}</p>)}>
      <div className="hrv-portrait" data-testid="hrv-portrait">
        <div className="hrv-portrait-group" style={{ transform: `scale(${scale})` }}>
          {glows.map((g) => {
            const style: CSSProperties = {
              width: 2 * g.rx + 190,
              height: 2 * g.ry + 160,
              top: `${g.top}%`,
              left: `${g.left}%`,
              transform: `translate(-50%, -50%) rotate(${g.turn}deg)`,
              filter: `blur(${g.blur}px)`,
              background: gradient(g),
              borderRadius: g.radius,
              animation: g.period ? `hrv-pulse ${g.period}s ease-in-out ${g.delay}s infinite` : undefined,
            };
            return <div key={g.name} className={`hrv-glow hrv-glow-${g.name}`} style={style} />;
          })}
        </div>
        <span className="hrv-portrait-badge" style={{ background: accent }}>
          {Math.round(f.score)}
        </span>
        <img className="hrv-portrait-silhouette" src={silhouetteFor(gender)} alt="Patient silhouette" style={{ height: 235.2 / 0.73 }} />
      </div>
    </ChartCard>
  );
}
