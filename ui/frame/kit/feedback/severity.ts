// The six severities shared by toast cards and message dialogs.

export type Severity = 'info' | 'success' | 'warning' | 'error' | 'secondary' | 'contrast';

export interface SeverityLook {
  icon: string;
  title: string;
  accent: string;
}

export const SEVERITIES: Record<Severity, SeverityLook> = {
  info: { icon: 'pi pi-info-circle', title: 'Information', accent: '#0A84FF' },
  success: { icon: 'pi pi-check-circle', title: 'Success', accent: '#30D158' },
  warning: { icon: 'pi pi-exclamation-triangle', title: 'Warning', accent: '#FF9F0A' },
  error: { icon: 'pi pi-times-circle', title: 'Error', accent: '#FF453A' },
  secondary: { icon: 'pi pi-info-circle', title: 'Notice', accent: '#8E8E93' },
  contrast: { icon: 'pi pi-info-circle', title: 'Notice', accent: '#FFFFFF' },
};

/** The kit spells "warning" as "warn". */
export type KitSeverity = 'info' | 'success' | 'warn' | 'error' | 'secondary' | 'contrast';

export function kitSeverity(severity: Severity): KitSeverity {
  return severity === 'warning' ? 'warn' : severity;
}

export function isSeverity(value: unknown): value is Severity {
  return typeof value === 'string' && Object.prototype.hasOwnProperty.call(SEVERITIES, value);
}

/** Error and warning are announced as alerts, the rest as status messages. */
export function isAlarming(severity: Severity): boolean {
  return severity === 'error' || severity === 'warning';
}
