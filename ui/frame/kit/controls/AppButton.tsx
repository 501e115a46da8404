// The interface's one button: 44 px, rounded, six colour severities.
import type { ButtonHTMLAttributes, ReactNode } from 'react';

export type ButtonSeverity = 'primary' | 'info' | 'success' | 'warning' | 'danger' | 'secondary';

export interface AppButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'type'> {
  severity?: ButtonSeverity;
  loading?: boolean;
  icon?: string;
  type?: 'button' | 'submit' | 'reset';
  children?: ReactNode;
}

/**
 * The defaults live in zero-specificity rules (see controls.css), so any class the caller
 * adds that sets the same property wins.
 */
export function AppButton({
  severity = 'primary',
  loading = false,
  icon,
  disabled,
  type = 'button',
  className,
  children,
  ...rest
}: AppButtonProps) {
  const unusable = Boolean(disabled) || loading;
  const classes = ['app-button', `app-button-${severity}`, className].filter(Boolean).join(' ');
  return (
    <button {...rest} type={type} className={classes} disabled={unusable} aria-busy={loading || undefined}>
      {loading ? (
        <i className="pi pi-spinner pi-spin app-button-icon" aria-hidden="true" data-testid="app-button-spinner" />
      ) : icon ? (
        <i className={`${icon} app-button-icon`} aria-hidden="true" />
      ) : null}
      {children}
    </button>
  );
}

export function CancelButton({ children = 'Cancel', ...rest }: Omit<AppButtonProps, 'severity'>) {
  return (
    <AppButton {...rest} severity="secondary">
      {children}
    </AppButton>
  );
}
