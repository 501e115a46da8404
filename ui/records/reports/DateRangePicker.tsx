// The compact from–to control of the report lists, with its pop-over.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { AppButton, DateInput } from '../../frame/kit';
import { customRange, endOfDay, rangeText, startOfDay, type DateRange } from './dateRange';

export interface DateRangePickerProps {
  range: DateRange | null;
  onChange: (range: DateRange | null) => void;
  fill?: boolean;
}

const minDate = (a: Date, b: Date) => (a.getTime() <= b.getTime() ? a : b);

// Presses on the kit's overlays (a sidebar, a date picker) belong to the pop-over's own work.
const KIT_OVERLAY = '.p-sidebar, .p-datepicker, .p-component-overlay, .wheel-date-picker, .p-dialog';

export function DateRangePicker({ range, onChange, fill }: DateRangePickerProps) {
  const [open, setOpen] = useState(false);
  const [from, setFrom] = useState(() => startOfDay(new Date()));
  const [to, setTo] = useState(() => endOfDay(new Date()));
  const [place, setPlace] = useState<{ top: number; right: number }>({ top: 0, right: 0 });
  const control = useRef<HTMLDivElement>(null);
  const popover = useRef<HTMLDivElement>(null);

  const toggle = () => {
    if (!open && range) {
      setFrom(range.from);
      setTo(range.to);
    }
    setOpen(!open);
  };

  useLayoutEffect(() => {
    if (!open) return;
    const update = () => {
      const box = control.current?.getBoundingClientRect();
      if (box) setPlace({ top: box.bottom + 8, right: Math.max(0, window.innerWidth - box.right) });
    };
    update();
    window.addEventListener('resize', update);
    window.addEventListener('scroll', update, true);
    return () => {
      window.removeEventListener('resize', update);
      window.removeEventListener('scroll', update, true);
    };
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target;
      if (!(target instanceof Element) || !target.isConnected) return;
      if (control.current?.contains(target) || popover.current?.contains(target) || target.closest(KIT_OVERLAY)) return;
      setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  const today = endOfDay(new Date());
  return (
    <div ref={control} className={`date-range ${range ? 'date-range-set' : ''} ${fill ? 'date-range-fill' : ''}`}>
      <button type="button" className="date-range-button" aria-expanded={open} onClick={toggle}>
        <i className="pi pi-calendar" />
        <span>{rangeText(range)}</span>
      </button>
      {range && (
        <button type="button" className="date-range-clear" aria-label="Clear dates" onClick={() => onChange(null)}>
          <i className="pi pi-times" />
        </button>
      )}
      {open &&
        createPortal(
          <div
            ref={popover}
            className="date-range-popover"
            role="dialog"
            aria-label="Date range"
            style={{ top: place.top, right: place.right, width: 'min(320px, calc(100vw - 40px))' }}
          >
            <DateInput id="range-from" label="From" value={from} maxDate={minDate(to, today)} onChange={(d) => d && setFrom(d)} />
            <DateInput id="range-to" label="To" value={to} minDate={from} maxDate={today} onChange={(d) => d && setTo(d)} />
            <AppButton
              onClick={() => {
                onChange(customRange(from, to));
                setOpen(false);
              }}
            >
              Apply range
            </AppButton>
          </div>,
          document.body,
        )}
    </div>
  );
}
