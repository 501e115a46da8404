// Whether the sidebar of the tablet and mobile frames is open.
import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';

export interface SidebarState {
  isOpen: boolean;
  open(): void;
  close(): void;
  /** Without an argument flips the state; true opens, false closes. */
  toggle(open?: boolean): void;
}

const SidebarContext = createContext<SidebarState | undefined>(undefined);

export function SidebarProvider({ children, initialOpen = false }: { children: ReactNode; initialOpen?: boolean }) {
  const [isOpen, setOpen] = useState(initialOpen);
  const open = useCallback(() => setOpen(true), []);
  const close = useCallback(() => setOpen(false), []);
  const toggle = useCallback((next?: boolean) => setOpen((current) => (typeof next === 'boolean' ? next : !current)), []);
  const value = useMemo(() => ({ isOpen, open, close, toggle }), [isOpen, open, close, toggle]);
  return <SidebarContext.Provider value={value}>{children}</SidebarContext.Provider>;
}

export function useSidebar(): SidebarState {
  const value = useContext(SidebarContext);
  if (!value) throw new Error('useSidebar needs a SidebarProvider');
  return value;
}

export { SidebarContext };

/** The 40 px round menu button of the frames. */
export function SidebarToggle({ className }: { className?: string }) {
  const { toggle } = useSidebar();
  return (
    <button
      type="button"
      aria-label="Toggle menu"
      className={className}
      onClick={() => toggle()}
      style={{
        width: 40,
        height: 40,
        borderRadius: '50%',
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        border: 'none',
        background: 'transparent',
        color: 'inherit',
        cursor: 'pointer',
      }}
    >
      <svg width="20" height="20" viewBox="0 0 20 20" aria-hidden="true">
        <path d="M3 5h14M3 10h14M3 15h14" stroke="currentColor" strokeWidth="2" strokeLinecap="round" />
      </svg>
    </button>
  );
}
