// What the report charts share: the card, the range indicator and the rows of metrics.
import type { ReactNode } from 'react';
import { InfoPopover } from './InfoPopover';
import { rangeState, type NormalRange } from './derivedIndices';

export function ChartCard({ title, subtitle, info, infoLabel, children, label }: { title: string; subtitle?: string; info?: ReactNode; infoLabel?: string; children: ReactNode; label?: string }) {
  return (
    <section className="report-chart-card" aria-label={label ?? title}>
      <header className="report-chart-head">
        <div>
          <h3>{title}</h3>
          {subtitle && <p className="report-chart-subtitle">{subtitle}</p>}
        </div>
        {info && <InfoPopover label={infoLabel}>{info}</InfoPopover>}
      </header>
      {children}
    </section>
  );
}

export function RangeIndicator({ label, range, value, text, unit }: { label?: string; range: NormalRange; value: number | undefined | null; text: string; unit: string }) {
  const state = rangeState(value, range);
  const shown = value === undefined || value === null || !Number.isFinite(value) ? 'N/A' : text;
  return (
    <div className="range-indicator">
      <div>
        <p className="range-indicator-label">{label ? `${label} ${range.text}` : `Normal range ${range.text}`}</p>
        <p className="range-indicator-value" style={{ color: state.colour }}>
          {shown} <small>{unit}</small>
        </p>
      </div>
      <span className="range-indicator-pill" style={{ color: state.colour, background: `${state.colour}22` }}>
        <span className="details-dot" style={{ background: state.colour }} aria-hidden="true" />
        {state.text}
      </span>
    </div>
  );
}

export function MetricRows({ rows, columns = 3 }: { rows: [string, string | null][]; columns?: number }) {
  return (
    <dl className="report-chart-rows" style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}>
      {rows.map(([label, value]) => (
        <div key={label}>
          <dt>{label}</dt>
          <dd>{value ?? 'N/A'}</dd>
        </div>
      ))}
    </dl>
  );
}

/** A number to `digits` decimals followed by `unit`; null when absent. */
export const fixed = (value: number | undefined | null, digits: number, unit = '') =>
  value === undefined || value === null || !Number.isFinite(value) ? null : `${value.toFixed(digits)}${unit}`;

export const whole = (value: number | undefined | null, unit = '') =>
  value === undefined || value === null || !Number.isFinite(value) ? null : `${Math.round(value)}${unit}`;

/** A tip that follows the pointer inside a chart's frame. */
export function HoverTip({ at, children }: { at: { x: number; y: number } | null; children: ReactNode }) {
  if (!at) return null;
  return (
    <div className="chart-tip" role="tooltip" style={{ left: at.x + 12, top: at.y + 12 }}>
      {children}
    </div>
  );
}
