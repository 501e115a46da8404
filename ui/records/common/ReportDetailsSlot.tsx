// Where the report details view plugs into the lists; the lists open it by id.
import { createContext, useContext, type ComponentType, type ReactNode } from 'react';
import { Dialog } from 'primereact/dialog';

export interface ReportDetailsViewProps {
  reportId: number;
  onClose: () => void;
  asScreen?: boolean;
}

export type ReportDetailsView = ComponentType<ReportDetailsViewProps>;

const ReportDetailsContext = createContext<ReportDetailsView | null>(null);

export function ReportDetailsProvider({ view, children }: { view: ReportDetailsView; children?: ReactNode }) {
  return <ReportDetailsContext.Provider value={view}>{children}</ReportDetailsContext.Provider>;
}

export function useReportDetailsView(): ReportDetailsView | null {
  return useContext(ReportDetailsContext);
}

/** The full-window dialog of one report; shows nothing until a details view is provided. */
export function ReportDetailsDialog({ reportId, onClose }: { reportId: number | null; onClose: () => void }) {
  const View = useReportDetailsView();
  if (!View) return null;
  return (
    <Dialog visible={reportId !== null} onHide={onClose} maximized showHeader={false} className="report-details-dialog">
      {reportId !== null && <View reportId={reportId} onClose={onClose} />}
    </Dialog>
  );
}
