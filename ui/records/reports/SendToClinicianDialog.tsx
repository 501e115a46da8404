// The dialog that e-mails a report's PDF to a clinician's address; locked while sending.
import { useRef } from 'react';
import { Dialog } from 'primereact/dialog';
import { InputText } from 'primereact/inputtext';
import { AppButton, CancelButton } from '../../frame/kit';
import { clinicianEmailValid, type ReportSending } from './useReportSending';

export function SendToClinicianDialog({ clinician }: { clinician: ReportSending['clinician'] }) {
  const { report, email, setEmail, sending, send, close } = clinician;
  const address = useRef<HTMLInputElement>(null);
  return (
    <Dialog
      visible={report !== null}
      onHide={close}
      // The dialog's own focus goes to its close button unless the address box takes it once shown.
      onShow={() => address.current?.focus()}
      header="Send Report to Clinician"
      closable={!sending}
      closeOnEscape={!sending}
      dismissableMask={!sending}
      draggable={false}
      resizable={false}
      className="send-clinician-dialog"
      style={{ width: 'min(440px, calc(100vw - 32px))' }}
    >
      {report && (
        <form
          onSubmit={(event) => {
            event.preventDefault();
            void send();
          }}
        >
          <p>Report R-{report.id} will be emailed as a PDF to the clinician&apos;s address below.</p>
          <InputText
            ref={address}
            type="email"
            aria-label="Clinician email"
            placeholder="clinician@example.com"
            value={email}
            disabled={sending}
            onChange={(e) => setEmail(e.target.value)}
            style={{ width: '100%' }}
          />
          <div className="records-sheet-buttons">
            <CancelButton type="button" disabled={sending} onClick={close} />
            <AppButton type="submit" disabled={sending || !clinicianEmailValid(email)}>
              {sending ? 'Sending...' : 'Send'}
            </AppButton>
          </div>
        </form>
      )}
    </Dialog>
  );
}
