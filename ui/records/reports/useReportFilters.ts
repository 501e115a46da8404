// The report filters' choices (patients and clinicians), loaded once per clinic.
import { useEffect, useState } from 'react';
import { useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { useRecordServices } from '../common/RecordServices';
import type { ReportFilters } from './reportRecords';

export function useReportFilters(organizationId: number | null): ReportFilters {
  const { reports } = useRecordServices();
  const toast = useToast();
  const [filters, setFilters] = useState<ReportFilters>({ patients: [], clinicians: [] });
  const answerScope = usePageScope();
  useEffect(() => {
    if (organizationId === null) return;
    const scope = answerScope();
    reports
      .getReportFilters(organizationId)
      .then((answer) => {
        if (scope.holds()) setFilters({ patients: answer?.patients ?? [], clinicians: answer?.clinicians ?? [] });
      })
      .catch((error: unknown) => {
        if (scope.holds()) toast.error(error instanceof Error && error.message ? error.message : 'Error fetching filters');
      });
    return scope.end;
  }, [organizationId, reports, toast, answerScope]);
  return filters;
}

/** Clinician id → full name. */
export function clinicianNames(filters: ReportFilters): Record<string, string> {
  return Object.fromEntries(filters.clinicians.map((c) => [String(c.id), c.full_name]));
}
