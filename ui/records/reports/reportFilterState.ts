// The sidebar filters of a report list and what counts as "set".
import { useState } from 'react';
import type { DateRange } from './dateRange';
import type { ReportSort } from './reportRecords';

export function useReportFilterState() {
  const [patientId, setPatientId] = useState<number | null>(null);
  const [clinicianId, setClinicianId] = useState<number | null>(null);
  const [mine, setMine] = useState(false);
  const [sort, setSort] = useState<ReportSort | null>(null);
  const [range, setRange] = useState<DateRange | null>(null);
  // The date range has its own clear button and is not counted.
  const activeCount = (patientId !== null ? 1 : 0) + (clinicianId !== null ? 1 : 0) + (mine ? 1 : 0) + (sort !== null ? 1 : 0);
  const clear = () => {
    setPatientId(null);
    setClinicianId(null);
    setMine(false);
    setSort(null);
    setRange(null);
  };
  /** What every filter panel of a report list is given. */
  const panel = {
    selectedClinicianId: clinicianId,
    onClinicianChange: setClinicianId,
    sortBy: sort,
    onSortChange: setSort,
    showMineOnly: mine,
    onShowMineOnlyChange: setMine,
    activeFiltersCount: activeCount,
  };
  return { patientId, setPatientId, clinicianId, setClinicianId, mine, setMine, sort, setSort, range, setRange, activeCount, clear, panel };
}

export type ReportFilterState = ReturnType<typeof useReportFilterState>;
