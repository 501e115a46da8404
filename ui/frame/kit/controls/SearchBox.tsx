// A rounded search field; with `onComplete` it asks for suggestions on every keystroke.
import { useEffect, useRef } from 'react';
import { AutoComplete } from 'primereact/autocomplete';
import { InputText } from 'primereact/inputtext';
import type { FieldTheme } from './FieldLabel';

export interface SearchBoxProps {
  id?: string;
  value?: string;
  onChangeText?: (text: string) => void;
  placeholder?: string;
  onClear?: () => void;
  theme?: FieldTheme;
  suggestions?: unknown[];
  onComplete?: (query: string) => void;
  field?: string;
}

export function SearchBox({
  id,
  value = '',
  onChangeText,
  placeholder,
  onClear,
  theme = 'dark',
  suggestions,
  onComplete,
  field,
}: SearchBoxProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  const empty = value.trim() === '';

  const suggesting = Boolean(onComplete);
  useEffect(() => {
    const input = inputRef.current;
    if (!input || !suggesting) return;
    // Suggestions replace the browser's own completion and corrections.
    input.setAttribute('autocomplete', 'off');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('spellcheck', 'false');
  }, [suggesting]);

  const clear = () => {
    onChangeText?.('');
    onClear?.();
    inputRef.current?.focus();
  };

  return (
    <div className={`search-box search-box-${theme}`}>
      {onComplete ? (
        <AutoComplete
          inputId={id}
          inputRef={inputRef}
          value={value}
          suggestions={(suggestions ?? []) as never[]}
          field={field}
          delay={0}
          completeMethod={(e) => onComplete(e.query)}
          onChange={(e) => onChangeText?.(typeof e.value === 'string' ? e.value : String(e.value ?? ''))}
          placeholder={placeholder}
          className="search-box-autocomplete"
          inputClassName="search-box-input"
          inputMode="search"
        />
      ) : (
        <InputText
          id={id}
          ref={inputRef}
          value={value}
          onChange={(e) => onChangeText?.(e.target.value)}
          placeholder={placeholder}
          className="search-box-input"
        />
      )}
      <button
        type="button"
        className="search-box-icon"
        aria-label={empty ? 'Search' : 'Clear search'}
        onClick={clear}
        tabIndex={-1}
      >
        <i className={empty ? 'pi pi-search' : 'pi pi-times'} aria-hidden="true" />
      </button>
    </div>
  );
}
