// The label line and help line shared by the labelled fields.

export type FieldTheme = 'dark' | 'light';

export function FieldLabel({ htmlFor, label, required }: { htmlFor?: string; label?: string; required?: boolean }) {
  if (!label) return null;
  return (
    <label className="field-label" htmlFor={htmlFor}>
      {label}
      {required ? (
        <span className="field-required" aria-hidden="true">
          {' *'}
        </span>
      ) : null}
    </label>
  );
}

export function helpId(id: string | undefined): string | undefined {
  return id ? `${id}-help` : undefined;
}

export function FieldHelp({ id, text }: { id?: string; text?: string }) {
  if (!text) return null;
  return (
    <small className="field-help" id={helpId(id)}>
      {text}
    </small>
  );
}
