// A one-time code field: at most 8 typed characters, cleaned to at most 6 digits.
import { forwardRef, useImperativeHandle, useRef } from 'react';
import { useFocusWhenOnTop } from '../../kit/stack/useFocusWhenOnTop';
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
  const input = useRef<HTMLInputElement>(null);
  useImperativeHandle(ref, () => input.current!, []);
  // Typed digits go to the field from the start, also when its page is still sliding in.
  useFocusWhenOnTop(input, autoFocus);
  return (
    <div className="auth-field">
      <label className="auth-label" htmlFor="one-time-code">
        {label}
      </label>
      <input
        ref={input}
        id="one-time-code"
        className="auth-input auth-mono"
        inputMode="numeric"
        autoComplete="one-time-code"
        placeholder="000000"
        maxLength={CODE_TYPED_MAX}
        value={value}
        disabled={disabled}
        onChange={(event) => onChangeCode(sanitizeCode(event.target.value))}
      />
    </div>
  );
});
