import { SEVERITIES, type Severity } from './severity';

/** The severity's icon on a circle tinted with its accent at 15 %. */
export function SeverityIcon({ severity, size }: { severity: Severity; size: number }) {
  const look = SEVERITIES[severity];
  return (
    <span
      className="severity-icon"
      data-severity={severity}
      aria-hidden="true"
      style={{ width: size, height: size, background: `${look.accent}26`, color: look.accent }}
    >
      <i className={look.icon} />
    </span>
  );
}
