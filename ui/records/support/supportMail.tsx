// The support mailbox link the help pages share.
import { supportEmail } from '../../frame/config/settings';
import { openExternal } from '../../frame/platform/platformInfo';

export { supportEmail };

export function openSupportMail(): void {
  void openExternal(`mailto:${supportEmail}`).catch(() => undefined);
}

/** A link that opens the support mailbox through the system's mail handler. */
export function MailLink({ children }: { children: string }) {
  return (
    <a
      href={`mailto:${supportEmail}`}
      onClick={(event) => {
        event.preventDefault();
        openSupportMail();
      }}
    >
      {children}
    </a>
  );
}
