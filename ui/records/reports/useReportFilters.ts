// The report filters' choices (patients and clinicians), loaded once per clinic.
import { useEffect, useState } from 'react';
import { useToast } from '../../frame/kit';
import { useRecordServices } from '../common/RecordServices';
import type { ReportFilters } from './reportRecords';

export function useReportFilters(organizationId: number | null): ReportFilters {
  const { reports } = useRecordServices();
  const toast = useToast();
  const [filters, setFilters] = useState<ReportFilters>({ patients: [], clinicians: [] });
  useEffect(() => {
    if (organizationId === null) return;
    let current = true;
    reports
      .getReportFilters(organizationId)
      .then((answer) => {
        if (current) setFilters({ patients: answer?.patients ?? [], clinicians: answer?.clinicians ?? [] });
      })
      .catch((error: unknown) => {
        if (current) toast.error(error instanceof Error && error.message ? error.message : 'Error fetching filters');
      });
    return () => {
      current = false;
    };
  }, [organizationId, reports, toast]);
  return filters;
}

/** Clinician id → full name. */
export function clinicianNames(filters: ReportFilters): Record<string, string> {
  return Object.fromEntries(filters.clinicians.map((c) => [String(c.id), c.full_name]));
}
