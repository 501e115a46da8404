// The one message dialog of the interface: a kind, a title, a message and a row of buttons.
import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';
import { Dialog } from 'primereact/dialog';
import { AppButton, type ButtonSeverity } from '../controls/AppButton';
import { isAlarming, isSeverity, type Severity } from './severity';
import { SeverityIcon } from './SeverityIcon';

export interface MessageButton {
  label: string;
  severity?: ButtonSeverity;
  icon?: string;
  onClick?: () => void;
}

export interface MessageRequest {
  type?: Severity;
  title?: string;
  message?: string;
  buttons?: MessageButton[];
}

export interface MessageDialogApi {
  open(request: MessageRequest): void;
  close(): void;
}

/** Without a type: "warning" when any button is dangerous, else "info". */
export function messageKind(request: MessageRequest): Severity {
  if (isSeverity(request.type)) return request.type;
  return request.buttons?.some((b) => b.severity === 'danger') ? 'warning' : 'info';
}

/** Secondary buttons first, then the rest, each group in the given order; "OK" when none. */
export function orderedButtons(buttons: MessageButton[] | undefined): MessageButton[] {
  if (!buttons || buttons.length === 0) return [{ label: 'OK', severity: 'primary' }];
  const secondary = buttons.filter((b) => b.severity === 'secondary');
  const others = buttons.filter((b) => b.severity !== 'secondary');
  return [...secondary, ...others];
}

const MessageDialogContext = createContext<MessageDialogApi | null>(null);

export function MessageDialogProvider({ children }: { children?: ReactNode }) {
  const [request, setRequest] = useState<MessageRequest>({});
  const [visible, setVisible] = useState(false);

  const open = useCallback((next: MessageRequest) => {
    setRequest(next ?? {});
    setVisible(true);
  }, []);
  const close = useCallback(() => setVisible(false), []);
  const api = useMemo(() => ({ open, close }), [open, close]);

  const kind = messageKind(request);
  const titleId = 'message-dialog-title';
  const press = (button: MessageButton) => {
    close();
    button.onClick?.();
  };

  return (
    <MessageDialogContext.Provider value={api}>
      {children}
      <Dialog
        visible={visible}
        onHide={close}
        showHeader={false}
        closeOnEscape
        dismissableMask={false}
        focusOnShow={false}
        draggable={false}
        resizable={false}
        blockScroll={false}
        className="message-dialog kit-card-surface"
        maskClassName="message-dialog-mask"
        pt={{ root: { role: isAlarming(kind) ? 'alertdialog' : 'dialog', 'aria-labelledby': titleId, 'data-kind': kind } as never }}
      >
        <div className="message-dialog-head">
          <SeverityIcon severity={kind} size={40} />
          <div className="message-dialog-text">
            <div className="message-dialog-title" id={titleId}>
              {request.title}
            </div>
            {request.message ? <div className="message-dialog-message">{request.message}</div> : null}
          </div>
        </div>
        <div className="message-dialog-buttons">
          {orderedButtons(request.buttons).map((button, index) => (
            <AppButton
              key={`${index}-${button.label}`}
              severity={button.severity ?? 'primary'}
              icon={button.icon}
              onClick={() => press(button)}
            >
              {button.label}
            </AppButton>
          ))}
        </div>
      </Dialog>
    </MessageDialogContext.Provider>
  );
}

const silentDialog: MessageDialogApi = { open: () => undefined, close: () => undefined };

export function useMessageDialog(): MessageDialogApi {
  return useContext(MessageDialogContext) ?? silentDialog;
}
