// The record services the pages use, replaceable as a whole in component tests.
import { createContext, useContext, type ReactNode } from 'react';
import { PatientService, type PatientServiceShape } from '../patients/patientService';
import { ReportService, type ReportServiceShape } from '../reports/reportService';

export interface RecordServices {
  patients: PatientServiceShape;
  reports: ReportServiceShape;
}

const RecordServicesContext = createContext<RecordServices>({ patients: PatientService, reports: ReportService });

export function RecordServicesProvider({ services, children }: { services: RecordServices; children?: ReactNode }) {
  return <RecordServicesContext.Provider value={services}>{children}</RecordServicesContext.Provider>;
}

export function useRecordServices(): RecordServices {
  return useContext(RecordServicesContext);
}
