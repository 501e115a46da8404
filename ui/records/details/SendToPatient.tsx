// The patient panel's inline "Send to Patient": an address field, checked, then the PDF e-mailed.
import { useState } from 'react';
import { useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useRecordServices } from '../common/RecordServices';
import { clinicianEmailValid as emailValid } from '../reports/useReportSending';

const FAILED = 'Failed to send the report by email';

export function SendToPatient({ reportId, patientEmail }: { reportId: number; patientEmail: string | null }) {
  const { reports } = useRecordServices();
  const organization = useCurrentOrganization();
  const toast = useToast();
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const [sending, setSending] = useState(false);
  const valid = emailValid(text);
  const answerScope = usePageScope();

  const close = () => {
    setOpen(false);
    setText('');
  };
  const send = async () => {
    if (!valid || sending || organization.id === null) return;
    const email = text.trim();
    const scope = answerScope();
    setSending(true);
    try {
      const answer = await reports.sendPdfReportByEmail(reportId, organization.id, { recipientType: 'patient', email });
      if (!scope.holds()) return;
      toast.success(`Report sent to ${answer?.sentTo || email}`);
      close();
    } catch (error) {
      if (scope.holds()) toast.error(error instanceof Error && error.message ? error.message : FAILED);
    } finally {
      if (scope.holds()) setSending(false);
    }
  };

  const hint = open ? 'Cancel sending the report by email' : patientEmail ? `Review and email the PDF report to ${patientEmail}` : 'Enter a recipient email';
  return (
    <div className="send-to-patient">
      <button
        type="button"
        className="details-button"
        title={hint}
        disabled={sending}
        onClick={() => {
          if (open) close();
          else {
            setText(patientEmail ?? '');
            setOpen(true);
          }
        }}
      >
        {sending ? (
          <>
            <i className="pi pi-spin pi-spinner" aria-hidden="true" /> Sending...
          </>
        ) : open ? (
          'Cancel'
        ) : (
          'Send to Patient'
        )}
      </button>
      <p className="details-hint">{hint}</p>
      {open && (
        <div className="send-to-patient-field">
          <label>
            <span>Email to Send</span>
            <input
              type="email"
              autoFocus
              value={text}
              placeholder="patient@example.com"
              disabled={sending}
              onChange={(event) => setText(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') void send();
              }}
            />
          </label>
          <button type="button" className="details-button details-button-primary" disabled={!valid || sending} onClick={() => void send()}>
            Send
          </button>
        </div>
      )}
    </div>
  );
}
