// A bottom sheet with three snapping wheels: month, day and year.
import { useEffect, useRef, useState } from 'react';
import { Sidebar } from 'primereact/sidebar';
import { AppButton, CancelButton } from './AppButton';
import { SafeAreaSpacer } from '../keyboard/SafeAreaSpacer';
import { MONTHS, WHEEL_ROW, applyDate, clampDay, daysInMonth, partsOf, rowForScroll, yearRange, type WheelParts } from './wheelMath';

const SETTLE_MS = 100;

export interface WheelProps {
  label: string;
  items: readonly (string | number)[];
  selected: number;
  onSelect: (index: number) => void;
}

export function Wheel({ label, items, selected, onSelect }: WheelProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const settleRef = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const onSelectRef = useRef(onSelect);
  onSelectRef.current = onSelect;

  useEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const target = selected * WHEEL_ROW;
    if (Math.abs(list.scrollTop - target) <= 1) return;
    if (typeof list.scrollTo === 'function') list.scrollTo({ top: target, behavior: 'smooth' });
    else list.scrollTop = target;
  }, [selected, items.length]);

  useEffect(() => () => clearTimeout(settleRef.current), []);

  const onScroll = () => {
    clearTimeout(settleRef.current);
    settleRef.current = setTimeout(() => {
      const list = listRef.current;
      if (!list) return;
      const row = rowForScroll(list.scrollTop, items.length);
      if (row !== selected) onSelectRef.current(row);
    }, SETTLE_MS);
  };

  return (
    <div className="wheel" aria-label={label} role="listbox">
      <div className="wheel-caption">{label}</div>
      <div className="wheel-window">
        <div className="wheel-band" aria-hidden="true" />
        <div className="wheel-list" ref={listRef} onScroll={onScroll} data-wheel={label}>
          <div className="wheel-pad" />
          {items.map((item, index) => (
            <div
              key={item}
              role="option"
              aria-selected={index === selected}
              className={index === selected ? 'wheel-row wheel-row-selected' : 'wheel-row'}
              onClick={() => onSelect(index)}
            >
              {item}
            </div>
          ))}
          <div className="wheel-pad" />
        </div>
      </div>
    </div>
  );
}

export interface WheelDatePickerProps {
  visible: boolean;
  title?: string;
  value?: Date | null;
  minDate?: Date;
  maxDate?: Date;
  onChange: (date: Date) => void;
  onClose: () => void;
}

export function WheelDatePicker({ visible, title, value, minDate, maxDate, onChange, onClose }: WheelDatePickerProps) {
  const [parts, setParts] = useState<WheelParts>(() => partsOf(value));

  // Re-read from the value each time the sheet opens.
  useEffect(() => {
    if (visible) setParts(partsOf(value));
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the wheels follow the value only when the sheet opens, not while it is turned
  }, [visible]);

  const years = yearRange(minDate, maxDate);
  const dayCount = daysInMonth(parts.year, parts.month);
  const days = Array.from({ length: dayCount }, (_, i) => i + 1);
  const yearIndex = Math.max(0, years.indexOf(parts.year));

  const update = (next: Partial<WheelParts>) =>
    setParts((prev) => {
      const merged = { ...prev, ...next };
      return { ...merged, day: clampDay(merged.year, merged.month, merged.day) };
    });

  return (
    <Sidebar
      visible={visible}
      position="bottom"
      onHide={onClose}
      showCloseIcon={false}
      className="wheel-date-picker"
      header={<div className="wheel-date-picker-title">{title || 'Select Date'}</div>}
      style={{ height: 'auto' }}
    >
      <div className="wheel-date-picker-wheels">
        <Wheel label="Month" items={MONTHS} selected={parts.month} onSelect={(month) => update({ month })} />
        <Wheel label="Day" items={days} selected={parts.day - 1} onSelect={(index) => update({ day: index + 1 })} />
        <Wheel label="Year" items={years} selected={yearIndex} onSelect={(index) => update({ year: years[index] })} />
      </div>
      <div className="wheel-date-picker-buttons">
        <CancelButton onClick={onClose} />
        <AppButton
          onClick={() => {
            onChange(applyDate(parts, minDate, maxDate));
            onClose();
          }}
        >
          Apply
        </AppButton>
      </div>
      <SafeAreaSpacer position="bottom" />
    </Sidebar>
  );
}
