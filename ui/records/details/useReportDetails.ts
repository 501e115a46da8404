// Loads one report each time the view opens with an id; answers for an earlier id or a closed view are dropped.
import { useEffect, useState } from 'react';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useRecordServices } from '../common/RecordServices';
import type { Report } from '../reports/reportRecords';

export function useReportDetails(reportId: number | null, open: boolean) {
  const { reports } = useRecordServices();
  const organization = useCurrentOrganization();
  const [report, setReport] = useState<Report | null>(null);
  const [loading, setLoading] = useState(false);

  useEffect(() => {
    setReport(null);
    if (!open || reportId === null || organization.id === null) {
      setLoading(false);
      return;
    }
    let current = true;
    setLoading(true);
    reports
      .getReportById(reportId, organization.id)
      .then((answer) => {
        if (current) setReport(answer);
      })
      .catch(() => {
        if (current) setReport(null);
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [reportId, open, organization.id, reports]);

  return { report, loading };
}
