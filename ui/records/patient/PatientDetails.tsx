// One patient's page: who the patient is, how the scores have gone, and every report.
import { useCallback, useEffect, useState } from 'react';
import { TabPanel, TabView } from 'primereact/tabview';
import { LoadingIndicator, useScreenStack, useToast } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { usePageScope } from '../../frame/scope';
import { buildPatient } from '../../frame/domain';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useRecordServices } from '../common/RecordServices';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { ReportDetailsDialog, useReportDetailsView } from '../common/ReportDetailsSlot';
import { usePatientEditor } from '../patients/usePatientEditor';
import type { PatientWithReports } from '../patients/patientService';
import { PatientHistory } from './PatientHistory';
import { PatientOverview } from './PatientOverview';
import '../common/records.css';
import './patient.css';

export interface PatientDetailsProps {
  id: number;
  onBack: () => void;
}

export function PatientDetails({ id, onBack }: PatientDetailsProps) {
  const { patients } = useRecordServices();
  const organization = useCurrentOrganization();
  const toast = useToast();
  const stack = useScreenStack();
  const layout = useLayoutMode();
  const DetailsView = useReportDetailsView();
  const [patient, setPatient] = useState<PatientWithReports | null>(null);
  const [loading, setLoading] = useState(true);
  const [openReport, setOpenReport] = useState<number | null>(null);
  const editor = usePatientEditor(() => void load());

  const answerScope = usePageScope();
  const load = useCallback(async () => {
    if (organization.id === null) return;
    // A load that fails after the user has left goes back from nowhere: it would leave whatever is shown now.
    const scope = answerScope();
    setLoading(true);
    try {
      const answer = await patients.getPatientById(id, organization.id);
      if (scope.holds()) setPatient(answer);
    } catch {
      if (!scope.holds()) return;
      toast.error('Failed to load patient data.');
      onBack();
    } finally {
      if (scope.holds()) setLoading(false);
    }
  }, [id, organization.id, patients, toast, onBack, answerScope]);

  useEffect(() => {
    void load();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- loads once on mount (and after a save), not when the caller's callbacks change
  }, [id, organization.id]);

  if (loading && !patient) return <LoadingIndicator />;
  if (!patient) return null;

  const record = buildPatient(patient);
  const edit = () => editor.edit(record);
  const openReportById = (reportId: number) => {
    if (stack) stack.push({ key: `report-${reportId}`, node: DetailsView ? <DetailsView reportId={reportId} asScreen onClose={() => stack.pop()} /> : null });
    else setOpenReport(reportId);
  };

  return (
    <div className="records-page patient-details">
      {!layout.isDesktopOS && <PageHeader title="Patient Details" backButton modal onBack={onBack} />}
      <div className="patient-details-head">
        {layout.isDesktopOS && (
          <button type="button" className="records-back" aria-label="Back" onClick={onBack}>
            <i className="pi pi-arrow-left" />
          </button>
        )}
        <div>
          <h1 className="records-page-title">
            {patient.first_name} {patient.last_name}
          </h1>
          <p className="records-count">
            Patient ID: P-{patient.id} · MRN: {patient.mrn || '-'}
          </p>
        </div>
      </div>
      <TabView className="patient-tabs">
        <TabPanel header="Overview" leftIcon="pi pi-user">
          <PatientOverview patient={patient} onEdit={edit} />
        </TabPanel>
        <TabPanel header="History" leftIcon="pi pi-history">
          <PatientHistory patientId={id} patient={patient} onOpenReport={openReportById} />
        </TabPanel>
      </TabView>
      {editor.drawer}
      <ReportDetailsDialog reportId={openReport} onClose={() => setOpenReport(null)} />
    </div>
  );
}
