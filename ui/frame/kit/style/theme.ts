// Theme variables set on the document root by the global stylesheet.

export const THEME = {
  '--bg': '#0a0f1e',
  '--surface': '#111827',
  '--surface-2': '#162032',
  '--surface-3': '#1e2a3b',
  '--border': '#ffffff14',
  '--text-primary': '#f8fafc',
  '--text-secondary': '#94a3b8',
  '--text-muted': '#64748b',
  '--accent': '#0a84ff',
  '--accent-subtle': '#e8f1ff',
  '--primary': '#3b82f6',
  '--success': '#22c55e',
  '--warning': '#f59e0b',
  '--danger': '#ef4444',
  '--secondary': '#94a3b8',
  '--radius-xs': '4px',
  '--radius-sm': '8px',
  '--radius-md': '12px',
  '--radius-lg': '16px',
  '--ease-apple': 'cubic-bezier(.4,0,.2,1)',
  '--dur-fast': '0.12s',
  '--dur-base': '0.2s',
  '--vyq-font': '"Inter", -apple-system, BlinkMacSystemFont, sans-serif',
  '--vyq-font-mono': '"SF Mono", "Fira Code", monospace',
} as const;

export type ThemeVariable = keyof typeof THEME;

/** Accent shades used by the controls. */
export const ACCENT_SHADES = { active: '#39AEFF', activeMenuText: '#7cc0ff' } as const;

export const DOCUMENT_FONT = '-apple-system, BlinkMacSystemFont, "SF Pro Text", Inter, system-ui, sans-serif';
