// "/report-details?reportId=N": the details as an open screen whose close goes back in history.
import { useNavigate, useSearchParams } from 'react-router';
import { ReportDetails } from './ReportDetails';

/** The query's id read as a base-10 integer; null when absent or unreadable. */
export function reportIdFromQuery(raw: string | null): number | null {
  if (raw === null) return null;
  const id = Number.parseInt(raw, 10);
  return Number.isNaN(id) ? null : id;
}

export function ReportDetailsPage() {
  const [params] = useSearchParams();
  const navigate = useNavigate();
  return <ReportDetails reportId={reportIdFromQuery(params.get('reportId'))} open asScreen onClose={() => void navigate(-1)} />;
}
