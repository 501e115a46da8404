// Today, This Week, This Month, and a custom range panel that orders its two dates.
import { useEffect, useRef, useState } from 'react';
import { AppButton, DateInput } from '../../frame/kit';
import { customPeriod, endOfDay, periodRange, type Period } from './periodPresets';

const PRESETS = [
  { key: 'today', label: 'Today' },
  { key: 'week', label: 'This Week' },
  { key: 'month', label: 'This Month' },
] as const;

export function PeriodSelector({ range, onChange, fullWidth }: { range: Period; onChange: (range: Period) => void; fullWidth?: boolean }) {
  const [open, setOpen] = useState(false);
  const [from, setFrom] = useState<Date | null>(range.from);
  const [to, setTo] = useState<Date | null>(range.to);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const outside = (event: PointerEvent) => {
      const target = event.target as Element | null;
      if (!target || box.current?.contains(target)) return;
      // The date fields' own pop-ups are attached to the document body.
      if (target.closest('.p-datepicker, .p-component-overlay, .wheel-date-picker, .p-dialog')) return;
      setOpen(false);
    };
    document.addEventListener('pointerdown', outside);
    return () => document.removeEventListener('pointerdown', outside);
  }, [open]);

  const today = endOfDay(new Date());
  return (
    <div ref={box} className={`dash-period ${fullWidth ? 'dash-period-full' : ''}`}>
      <div className="dash-period-buttons" role="group" aria-label="Period">
        {PRESETS.map((p) => (
          <button key={p.key} type="button" aria-pressed={range.key === p.key} className={range.key === p.key ? 'dash-period-on' : ''} onClick={() => onChange(periodRange(p.key))}>
            {p.label}
          </button>
        ))}
        <button type="button" aria-pressed={range.key === 'custom'} aria-expanded={open} className={range.key === 'custom' ? 'dash-period-on' : ''} onClick={() => {
            // The panel starts from the period on screen.
            setFrom(range.from);
            setTo(range.to);
            setOpen(!open);
          }}>
          Custom
        </button>
      </div>
      {open ? (
        <div className="dash-period-panel" role="dialog" aria-label="Custom range">
          <DateInput id="dash-from" label="From" value={from} maxDate={to && to < today ? to : today} onChange={setFrom} />
          <DateInput id="dash-to" label="To" value={to} minDate={from ?? undefined} maxDate={today} onChange={setTo} />
          <AppButton
            disabled={!from || !to}
            onClick={() => {
              if (!from || !to) return;
              onChange(customPeriod(from, to));
              setOpen(false);
            }}
          >
            Apply range
          </AppButton>
        </div>
      ) : null}
    </div>
  );
}
