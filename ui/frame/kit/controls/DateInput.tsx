// A labelled date field: the wheel picker on phones, the kit's calendar elsewhere.
import { useId, useState, type KeyboardEvent } from 'react';
import { Calendar } from 'primereact/calendar';
import { useLayoutMode } from '../../platform/layoutMode';
import { FieldHelp, FieldLabel, helpId, type FieldTheme } from './FieldLabel';
import { WheelDatePicker } from './WheelDatePicker';

export interface DateInputProps {
  id?: string;
  label?: string;
  required?: boolean;
  value?: Date | null;
  onChange?: (date: Date | null) => void;
  placeholder?: string;
  minDate?: Date;
  maxDate?: Date;
  helpText?: string;
  theme?: FieldTheme;
}

export function shortDate(date: Date): string {
  return date.toLocaleDateString(undefined, { year: 'numeric', month: 'short', day: 'numeric' });
}

export function DateInput({ id, label, required, value, onChange, placeholder, minDate, maxDate, helpText, theme = 'dark' }: DateInputProps) {
  const { isMobile } = useLayoutMode();
  const [open, setOpen] = useState(false);
  const describedBy = helpText ? helpId(id) : undefined;
  const calendarId = useId();

  // Escape while the calendar's pop-up is up belongs to the pop-up, the innermost layer: the
  // calendar closes it, and the drawer or dialog around the field must not hear the key too.
  const keepEscape = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && document.getElementById(`${calendarId}_panel`)) event.stopPropagation();
  };

  return (
    <div className={`form-field form-field-${theme} date-input`} onKeyDown={keepEscape}>
      <FieldLabel htmlFor={id} label={label} required={required} />
      {isMobile ? (
        <>
          <button id={id} type="button" className="date-input-button" aria-describedby={describedBy} onClick={() => setOpen(true)}>
            {value ? (
              <span>{shortDate(value)}</span>
            ) : (
              <span className="date-input-placeholder">{placeholder || 'Select date'}</span>
            )}
            <i className="pi pi-calendar" aria-hidden="true" />
          </button>
          <WheelDatePicker
            visible={open}
            title={label || 'Select Date'}
            value={value}
            minDate={minDate}
            maxDate={maxDate}
            onChange={(date) => onChange?.(date)}
            onClose={() => setOpen(false)}
          />
        </>
      ) : (
        <Calendar
          id={calendarId}
          inputId={id}
          value={value ?? null}
          onChange={(e) => onChange?.((e.value as Date | null | undefined) ?? null)}
          placeholder={placeholder}
          minDate={minDate}
          maxDate={maxDate}
          showIcon
          className="date-input-calendar"
          aria-describedby={describedBy}
        />
      )}
      <FieldHelp id={id} text={helpText} />
    </div>
  );
}
