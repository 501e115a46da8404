// A labelled dropdown of the kit, optionally with a filter box.
import { useRef, type ReactNode } from 'react';
import { Dropdown, type DropdownChangeEvent } from 'primereact/dropdown';
import { FieldHelp, FieldLabel, helpId, type FieldTheme } from './FieldLabel';

export interface SelectFieldProps<V = unknown, O = unknown> {
  id?: string;
  inputId?: string;
  label?: string;
  required?: boolean;
  value?: V;
  onChangeValue?: (value: V) => void;
  options?: O[];
  optionLabel?: string;
  optionValue?: string;
  placeholder?: string;
  disabled?: boolean;
  loading?: boolean;
  showClear?: boolean;
  filter?: boolean;
  filterBy?: string;
  autoFocusFilterOnShow?: boolean;
  onShow?: () => void;
  itemTemplate?: (option: O) => ReactNode;
  valueTemplate?: (option: O | null) => ReactNode;
  theme?: FieldTheme;
  className?: string;
  panelClassName?: string;
  helpText?: string;
}

export function SelectField<V = unknown, O = unknown>({
  id,
  inputId,
  label,
  required,
  value,
  onChangeValue,
  options,
  optionLabel,
  optionValue,
  placeholder,
  disabled,
  loading,
  showClear,
  filter,
  filterBy,
  autoFocusFilterOnShow,
  onShow,
  itemTemplate,
  valueTemplate,
  theme = 'dark',
  className,
  panelClassName,
  helpText,
}: SelectFieldProps<V, O>) {
  const dropdownRef = useRef<Dropdown>(null);
  const fieldId = inputId ?? id;

  const handleShow = () => {
    onShow?.();
    if (!autoFocusFilterOnShow) return;
    requestAnimationFrame(() => {
      const filterBox = dropdownRef.current?.getOverlay()?.querySelector<HTMLInputElement>('.p-dropdown-filter');
      if (filterBox) {
        filterBox.focus();
        filterBox.select();
      }
    });
  };

  return (
    <div className={`select-field select-field-${theme}`}>
      <FieldLabel htmlFor={fieldId} label={label} required={required} />
      <Dropdown
        ref={dropdownRef}
        id={id}
        inputId={inputId}
        value={value}
        options={options}
        optionLabel={optionLabel}
        optionValue={optionValue}
        onChange={(e: DropdownChangeEvent) => onChangeValue?.(e.value as V)}
        placeholder={placeholder}
        disabled={disabled}
        loading={loading}
        showClear={showClear}
        filter={filter}
        filterBy={filterBy}
        filterPlaceholder="Search..."
        filterDelay={0}
        showFilterClear={filter}
        resetFilterOnHide
        filterInputAutoFocus={false}
        onShow={handleShow}
        itemTemplate={itemTemplate as ((option: unknown) => ReactNode) | undefined}
        valueTemplate={valueTemplate as ((option: unknown) => ReactNode) | undefined}
        className={['select-field-control', className].filter(Boolean).join(' ')}
        panelClassName={['select-field-panel', `select-field-panel-${theme}`, panelClassName].filter(Boolean).join(' ')}
        aria-describedby={helpText ? helpId(id) : undefined}
      />
      <FieldHelp id={id} text={helpText} />
    </div>
  );
}
