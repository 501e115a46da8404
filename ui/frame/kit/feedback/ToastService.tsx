// Toast cards in the kit's toast area, top right, one service for the whole interface.
import { createContext, useCallback, useContext, useMemo, useRef, type ReactNode } from 'react';
import { Toast, type ToastMessage } from 'primereact/toast';
import { SEVERITIES, isAlarming, isSeverity, kitSeverity, type Severity } from './severity';
import { SeverityIcon } from './SeverityIcon';

export const DEFAULT_TOAST_MS = 3000;

export interface ToastRequest {
  type?: Severity;
  title?: string;
  message?: string;
  /** Milliseconds; 0 or absent means the default. */
  duration?: number;
}

export interface ToastApi {
  show(request: ToastRequest): void;
  error(message: string, duration?: number): void;
  success(message: string, duration?: number): void;
  warning(message: string, duration?: number): void;
}

/** The card's life: a positive finite duration, else the default. */
export function toastLife(duration: number | undefined): number {
  return typeof duration === 'number' && Number.isFinite(duration) && duration > 0 ? duration : DEFAULT_TOAST_MS;
}

const ToastContext = createContext<ToastApi | null>(null);

function ToastCard({ severity, title, message, onDismiss }: { severity: Severity; title: string; message?: string; onDismiss: () => void }) {
  return (
    <div className="toast-card kit-card-surface" data-severity={severity}>
      <SeverityIcon severity={severity} size={32} />
      <div className="toast-card-text">
        <div className="toast-card-title">{title}</div>
        {message ? <div className="toast-card-message">{message}</div> : null}
      </div>
      <button type="button" className="toast-card-dismiss" aria-label="Dismiss notification" onClick={onDismiss}>
        <i className="pi pi-times" aria-hidden="true" />
      </button>
    </div>
  );
}

export interface ToastProviderProps {
  children?: ReactNode;
  /** On iOS the area sits directly at the top safe-area inset. */
  atTopInset?: boolean;
}

export function ToastProvider({ children, atTopInset = false }: ToastProviderProps) {
  const toastRef = useRef<Toast>(null);

  const show = useCallback((request: ToastRequest) => {
    try {
      const severity: Severity = isSeverity(request?.type) ? request.type : 'info';
      const title = request?.title || SEVERITIES[severity].title;
      const message = request?.message;
      const alarming = isAlarming(severity);
      const card: ToastMessage = {
        severity: kitSeverity(severity),
        summary: title,
        detail: message,
        life: toastLife(request?.duration),
        closable: false,
        // The kit hands its own close action to custom content besides the message.
        content: (props) => (
          <ToastCard
            severity={severity}
            title={title}
            message={message}
            onDismiss={(props as unknown as { onClose: () => void }).onClose}
          />
        ),
        pt: {
          root: { role: alarming ? 'alert' : 'status', 'aria-live': alarming ? 'assertive' : 'polite' },
        } as ToastMessage['pt'],
      };
      toastRef.current?.show(card);
    } catch (error) {
      // A toast must never take a page down with it.
      console.error('toast failed', error);
    }
  }, []);

  const api = useMemo<ToastApi>(
    () => ({
      show,
      error: (message, duration = DEFAULT_TOAST_MS) => show({ type: 'error', title: 'Error', message, duration }),
      success: (message, duration = DEFAULT_TOAST_MS) => show({ type: 'success', title: 'Success', message, duration }),
      warning: (message, duration = DEFAULT_TOAST_MS) => show({ type: 'warning', title: 'Warning', message, duration }),
    }),
    [show],
  );

  return (
    <ToastContext.Provider value={api}>
      {children}
      <Toast
        ref={toastRef}
        position="top-right"
        className={atTopInset ? 'app-toast app-toast-ios' : 'app-toast'}
        // A card lives exactly its duration; the kit would otherwise pause it under the pointer.
        onMouseEnter={(event) => event.preventDefault()}
      />
    </ToastContext.Provider>
  );
}

const silentToast: ToastApi = { show: () => undefined, error: () => undefined, success: () => undefined, warning: () => undefined };

/** The toast service; outside its provider the calls do nothing. */
export function useToast(): ToastApi {
  return useContext(ToastContext) ?? silentToast;
}
