// The frame of every sign-in page: back button, logo, title, content column, footer and
// the legal lines, plus the banner, divider, legal link, terms notice and field pieces they share.
import { useId, type InputHTMLAttributes, type ReactNode } from 'react';
import { AppConfig } from '../../config/settings';
import { KeyboardSafeContainer } from '../../kit/keyboard/KeyboardSafeContainer';
import { SafeAreaSpacer } from '../../kit/keyboard/SafeAreaSpacer';
import { useAddressOpener } from '../../kit/feedback/useAddressOpener';
import { PolicyLinks } from '../policyLinks';
import './authPages.css';

export const PRODUCT_NAME = 'Velmora';
export const LOGO_PATH = '/images/logo.svg';
/** The placeholder of the e-mail address fields. */
export const EXAMPLE_EMAIL = 'you@example.com';

export function AuthLogo() {
  return <img className="auth-logo" src={LOGO_PATH} alt={PRODUCT_NAME} />;
}

export interface AuthPageProps {
  title: ReactNode;
  subtitle?: ReactNode;
  onBack?: () => void;
  /** Leaves the logo out. */
  compactHeader?: boolean;
  content: ReactNode;
  footer?: ReactNode;
  legalNotice?: ReactNode;
  testId?: string;
}

export function AuthPage({ title, subtitle, onBack, compactHeader = false, content, footer, legalNotice, testId }: AuthPageProps) {
  return (
    <KeyboardSafeContainer className="auth-page" data-testid={testId}>
      <SafeAreaSpacer position="top" />
      {onBack ? (
        <button type="button" className="auth-back" onClick={onBack} aria-label="Go back">
          <i className="pi pi-arrow-left" aria-hidden="true" />
          <span className="auth-back-label">Back</span>
        </button>
      ) : null}
      <div className="auth-page-body">
        {compactHeader ? null : <AuthLogo />}
        <h1 className="auth-title">{title}</h1>
        {subtitle ? <p className="auth-subtitle">{subtitle}</p> : null}
        <div className="auth-content">{content}</div>
        {footer ? <div className="auth-footer">{footer}</div> : null}
      </div>
      <div className="auth-legal">
        {legalNotice ? <p className="auth-legal-notice">{legalNotice}</p> : null}
        <p className="auth-rights">
          © {new Date().getFullYear()} {PRODUCT_NAME}. All rights reserved.
        </p>
        <span className="auth-version">
          {`${PRODUCT_NAME} v`}
          <span data-testid="app-version">{AppConfig.appVersion}</span>
        </span>
      </div>
      <SafeAreaSpacer position="bottom" />
    </KeyboardSafeContainer>
  );
}

export function AuthErrorBanner({ message }: { message?: string | null }) {
  if (!message) return null;
  return (
    <div className="auth-error-banner" role="alert">
      {message}
    </div>
  );
}

/** The one line that announces a new code (never a failure). */
export function AuthStatusLine({ message }: { message?: string | null }) {
  if (!message) return null;
  return (
    <p className="auth-status-line" role="status">
      {message}
    </p>
  );
}

export function AuthDivider({ label = 'or' }: { label?: string }) {
  return (
    <div className="auth-divider" role="separator">
      <span className="auth-divider-line" />
      <span className="auth-divider-label">{label}</span>
      <span className="auth-divider-line" />
    </div>
  );
}

export function LegalLink({ href, text }: { href: string; text: string }) {
  const open = useAddressOpener();
  return (
    <button type="button" className="auth-link" onClick={() => void open(href)}>
      {text}
    </button>
  );
}

export function TermsNotice() {
  return (
    <>
      By continuing you agree with the <LegalLink href={PolicyLinks.terms} text="Terms of Use" />.
    </>
  );
}

/** A link-styled button inside the sign-in pages. */
export function AuthLink({ children, onClick, disabled }: { children: ReactNode; onClick: () => void; disabled?: boolean }) {
  return (
    <button type="button" className="auth-link" onClick={onClick} disabled={disabled}>
      {children}
    </button>
  );
}

export interface AuthFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'onChange' | 'value'> {
  label: string;
  value: string;
  onChangeText: (text: string) => void;
  /** A show/hide eye inside the field: its two accessible names and state. */
  eye?: { shown: boolean; onToggle: () => void; showName: string; hideName: string };
}

/** A labelled input in the sign-in pages' look; with `eye` a password field. */
export function AuthField({ label, value, onChangeText, eye, id, type, ...rest }: AuthFieldProps) {
  const ownId = useId();
  const fieldId = id ?? ownId;
  return (
    <div className="auth-field">
      <label className="auth-label" htmlFor={fieldId}>
        {label}
      </label>
      <div className="auth-input-row">
        <input
          {...rest}
          id={fieldId}
          className="auth-input"
          type={type ?? 'text'}
          value={value}
          onChange={(event) => onChangeText(event.target.value)}
        />
        {eye ? (
          <button
            type="button"
            className="auth-eye"
            aria-label={eye.shown ? eye.hideName : eye.showName}
            onClick={eye.onToggle}
            disabled={rest.disabled}
          >
            <i className={eye.shown ? 'pi pi-eye-slash' : 'pi pi-eye'} aria-hidden="true" />
          </button>
        ) : null}
      </div>
    </div>
  );
}

export function AuthButton({
  children,
  busy,
  busyLabel,
  variant = 'primary',
  type = 'button',
  disabled,
  onClick,
  icon,
}: {
  children: ReactNode;
  busy?: boolean;
  busyLabel?: string;
  variant?: 'primary' | 'secondary';
  type?: 'button' | 'submit';
  disabled?: boolean;
  onClick?: () => void;
  icon?: string;
}) {
  return (
    <button
      type={type}
      className={`auth-button auth-button-${variant}`}
      disabled={disabled || busy}
      aria-busy={busy || undefined}
      onClick={onClick}
    >
      {busy ? <i className="pi pi-spinner pi-spin" aria-hidden="true" /> : icon ? <i className={icon} aria-hidden="true" /> : null}
      <span>{busy && busyLabel ? busyLabel : children}</span>
    </button>
  );
}
