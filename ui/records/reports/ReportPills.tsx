// The mode and status pills of a report.
import type { Pill } from './reportDisplay';

export function ReportPill({ pill }: { pill: Pill }) {
  return (
    <span className="records-pill" style={{ background: `${pill.accent}26`, color: pill.text, borderColor: `${pill.accent}66` }}>
      {pill.label}
    </span>
  );
}
