// A modal spinner that only its own `close` can hide.
import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';
import { Dialog } from 'primereact/dialog';
import { LoadingIndicator } from './LoadingIndicator';

export type LoadingRequest = string | { message?: string };

export interface LoadingDialogApi {
  open(request?: LoadingRequest): void;
  close(): void;
}

export function loadingText(request: LoadingRequest | undefined): string {
  if (typeof request === 'string') return request;
  return typeof request?.message === 'string' ? request.message : '';
}

const LoadingDialogContext = createContext<LoadingDialogApi | null>(null);

export function LoadingDialogProvider({ children }: { children?: ReactNode }) {
  const [text, setText] = useState('');
  const [visible, setVisible] = useState(false);
  const open = useCallback((request?: LoadingRequest) => {
    setText(loadingText(request));
    setVisible(true);
  }, []);
  // The text stays until the next open.
  const close = useCallback(() => setVisible(false), []);
  const api = useMemo(() => ({ open, close }), [open, close]);

  return (
    <LoadingDialogContext.Provider value={api}>
      {children}
      <Dialog
        visible={visible}
        onHide={() => undefined}
        showHeader={false}
        closable={false}
        closeOnEscape={false}
        dismissableMask={false}
        draggable={false}
        resizable={false}
        focusOnShow={false}
        className="loading-dialog"
        aria-label={text || 'Loading'}
      >
        <div className="loading-dialog-body">
          <LoadingIndicator />
          {text ? <div className="loading-dialog-text">{text}</div> : null}
        </div>
      </Dialog>
    </LoadingDialogContext.Provider>
  );
}

const silentLoading: LoadingDialogApi = { open: () => undefined, close: () => undefined };

export function useLoadingDialog(): LoadingDialogApi {
  return useContext(LoadingDialogContext) ?? silentLoading;
}
