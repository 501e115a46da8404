// The small "about this chart" button and its panel; a press outside or Escape closes it.
import { useEffect, useRef, useState, type ReactNode } from 'react';

export function InfoPopover({ label = 'About this chart', children }: { label?: string; children?: ReactNode }) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onDown = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);
  return (
    <div className="info-popover" ref={root}>
      <button type="button" className="info-popover-button" aria-label={label} aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <i className="pi pi-info-circle" aria-hidden="true" />
      </button>
      {open && (
        <div className="info-popover-panel" role="dialog" aria-label={label}>
          {children}
        </div>
      )}
    </div>
  );
}
