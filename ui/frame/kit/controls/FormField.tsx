// A labelled text input or text area.
import { InputText } from 'primereact/inputtext';
import { InputTextarea } from 'primereact/inputtextarea';
import { FieldHelp, FieldLabel, helpId, type FieldTheme } from './FieldLabel';

export interface FormFieldProps {
  type?: 'input' | 'textarea';
  id?: string;
  label?: string;
  required?: boolean;
  value?: string;
  onChangeText?: (text: string) => void;
  placeholder?: string;
  disabled?: boolean;
  helpText?: string;
  theme?: FieldTheme;
  /** Text area only: a ceiling on its 12rem height. */
  maxHeight?: number | string;
}

export function FormField({
  type = 'input',
  id,
  label,
  required,
  value,
  onChangeText,
  placeholder,
  disabled,
  helpText,
  theme = 'dark',
  maxHeight,
}: FormFieldProps) {
  const describedBy = helpText ? helpId(id) : undefined;
  const common = {
    id,
    value: value ?? '',
    placeholder,
    disabled,
    required,
    'aria-describedby': describedBy,
    className: 'form-field-control',
  };
  return (
    <div className={`form-field form-field-${theme}`}>
      <FieldLabel htmlFor={id} label={label} required={required} />
      {type === 'textarea' ? (
        <InputTextarea
          {...common}
          autoResize={false}
          style={{ height: '12rem', maxHeight, resize: 'none' }}
          onChange={(e) => onChangeText?.(e.target.value)}
        />
      ) : (
        <InputText {...common} onChange={(e) => onChangeText?.(e.target.value)} />
      )}
      <FieldHelp id={id} text={helpText} />
    </div>
  );
}
