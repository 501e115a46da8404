// A one-time code field: at most 8 typed characters, cleaned to at most 6 digits.
import { forwardRef } from 'react';
import { sanitizeCode } from '../../session/codeHelpers';

export const CODE_TYPED_MAX = 8;

export interface CodeFieldProps {
  label: string;
  value: string;
  onChangeCode: (code: string) => void;
  disabled?: boolean;
  autoFocus?: boolean;
}

export const CodeField = forwardRef<HTMLInputElement, CodeFieldProps>(function CodeField({ label, value, onChangeCode, disabled, autoFocus }, ref) {
  return (
    <div className="auth-field">
      <label className="auth-label" htmlFor="one-time-code">
        {label}
      </label>
      <input
        ref={ref}
        id="one-time-code"
        className="auth-input auth-mono"
        inputMode="numeric"
        autoComplete="one-time-code"
        placeholder="000000"
        maxLength={CODE_TYPED_MAX}
        value={value}
        disabled={disabled}
        autoFocus={autoFocus}
        onChange={(event) => onChangeCode(sanitizeCode(event.target.value))}
      />
    </div>
  );
});
