// The searchable state choice of a clinic address (code and full name), over `UsStateList`.
import { SelectField } from '../kit/controls/SelectField';
import { UsStateList, type StateOption } from './usStateList';

export interface UsStateSelectProps {
  id: string;
  value: string;
  onChange(code: string): void;
  placeholder: string;
  disabled?: boolean;
  showClear?: boolean;
}

export function UsStateSelect({ id, value, onChange, placeholder, disabled, showClear }: UsStateSelectProps) {
  return (
    <SelectField<string | null, StateOption>
      id={id}
      inputId={`${id}-input`}
      label="State"
      // No state chosen is no value: the clear button then stays away.
      value={value === '' ? null : value}
      onChangeValue={(code) => onChange(code ?? '')}
      options={[...UsStateList.states]}
      optionLabel="label"
      optionValue="value"
      filter
      filterBy={UsStateList.filterBy}
      // The list is long: typing right after opening it searches.
      autoFocusFilterOnShow
      showClear={showClear}
      placeholder={placeholder}
      disabled={disabled}
      itemTemplate={(option) => `${option.value} — ${option.searchText}`}
    />
  );
}
