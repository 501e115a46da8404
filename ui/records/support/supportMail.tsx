// The support mailbox link the help pages share.
import { supportEmail } from '../../frame/config/settings';
import { useAddressOpener } from '../../frame/kit';

export { supportEmail };

/** Opens the support mailbox in the system's mail program (a failure is shown). */
export function useSupportMail(): () => void {
  const openAddress = useAddressOpener();
  return () => void openAddress(`mailto:${supportEmail}`);
}

/** A link that opens the support mailbox through the system's mail handler. */
export function MailLink({ children }: { children: string }) {
  const openSupportMail = useSupportMail();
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
