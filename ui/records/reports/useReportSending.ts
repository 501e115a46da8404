// "Send to Patient" and "Send to Clinician": one send at a time, the service's texts in toasts.
import { useCallback, useRef, useState } from 'react';
import { useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { ApiError } from '../../frame/api/apiError';
import { useRecordServices } from '../common/RecordServices';
import type { Report } from './reportRecords';

const FAILED = 'Failed to send the report by email';
const CLINICIAN_EMAIL = /^\S+@\S+\.\S+$/;

export const clinicianEmailValid = (text: string) => CLINICIAN_EMAIL.test(text.trim());

export function useReportSending(organizationId: number | null) {
  const { reports } = useRecordServices();
  const toast = useToast();
  const sendingToPatient = useRef(false);
  const [clinicianReport, setClinicianReport] = useState<Report | null>(null);
  const [email, setEmail] = useState('');
  const [sending, setSending] = useState(false);
  const answerScope = usePageScope();

  const sendToPatient = useCallback(
    async (report: Report) => {
      if (sendingToPatient.current || organizationId === null) return;
      const scope = answerScope();
      sendingToPatient.current = true;
      toast.show({ type: 'info', title: 'Sending', message: `Sending report R-${report.id} to the patient...` });
      try {
        const answer = await reports.sendPdfReportByEmail(report.id, organizationId, { recipientType: 'patient' });
        if (scope.holds()) toast.success(`Report sent to ${answer?.sentTo || "the patient's email"}`);
      } catch (error) {
        if (!scope.holds()) return;
        if (error instanceof ApiError && error.status === 400)
          toast.warning('This patient has no email on file. Open the report to send it to a custom address.');
        else toast.error(error instanceof Error && error.message ? error.message : FAILED);
      } finally {
        sendingToPatient.current = false;
      }
    },
    [organizationId, reports, toast, answerScope],
  );

  const sendToClinician = useCallback(async () => {
    const report = clinicianReport;
    const address = email.trim();
    if (!report || sending || organizationId === null || !clinicianEmailValid(address)) return;
    const scope = answerScope();
    setSending(true);
    try {
      const answer = await reports.sendPdfReportByEmail(report.id, organizationId, { recipientType: 'clinician', email: address });
      if (!scope.holds()) return;
      toast.success(`Report sent to ${answer?.sentTo || address}`);
      setClinicianReport(null);
      setEmail('');
    } catch (error) {
      if (scope.holds()) toast.error(error instanceof Error && error.message ? error.message : FAILED);
    } finally {
      if (scope.holds()) setSending(false);
    }
  }, [clinicianReport, email, sending, organizationId, reports, toast, answerScope]);

  return {
    sendToPatient,
    clinician: {
      report: clinicianReport,
      open: (report: Report) => setClinicianReport(report),
      close: () => {
        if (!sending) setClinicianReport(null);
      },
      email,
      setEmail,
      sending,
      send: sendToClinician,
    },
  };
}

export type ReportSending = ReturnType<typeof useReportSending>;
