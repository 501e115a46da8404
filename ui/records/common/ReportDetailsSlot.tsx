// Where the report details view plugs into the lists; the lists open it by id.
import { createContext, useContext, type ComponentType, type ReactNode } from 'react';

export interface ReportDetailsViewProps {
  reportId: number;
  onClose: () => void;
  /** False hides the view; it is shown when absent. */
  open?: boolean;
  /** True: a plain pushed screen; otherwise the view shows itself as a full-window dialog. */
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

/** The details of one report over the list (the view draws its own dialog); nothing until a view is provided. */
export function ReportDetailsDialog({ reportId, onClose }: { reportId: number | null; onClose: () => void }) {
  const View = useReportDetailsView();
  if (!View || reportId === null) return null;
  return <View reportId={reportId} open onClose={onClose} />;
}
