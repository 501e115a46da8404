// Loads one report each time the view opens with an id; answers for an earlier id or a closed view are dropped.
import { useEffect, useState } from 'react';
import { usePageScope } from '../../frame/scope';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useRecordServices } from '../common/RecordServices';
import type { Report } from '../reports/reportRecords';

export function useReportDetails(reportId: number | null, open: boolean) {
  const { reports } = useRecordServices();
  const organization = useCurrentOrganization();
  const [report, setReport] = useState<Report | null>(null);
  const [loading, setLoading] = useState(false);
  const openingScope = usePageScope(open);

  useEffect(() => {
    setReport(null);
    if (!open || reportId === null || organization.id === null) {
      setLoading(false);
      return;
    }
    const scope = openingScope();
    setLoading(true);
    reports
      .getReportById(reportId, organization.id)
      .then((answer) => {
        if (scope.holds()) setReport(answer);
      })
      .catch(() => {
        if (scope.holds()) setReport(null);
      })
      .finally(() => {
        if (scope.holds()) setLoading(false);
      });
    return scope.end;
  }, [reportId, open, organization.id, reports, openingScope]);

  return { report, loading };
}
