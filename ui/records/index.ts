// Public surface of the clinic records: services, pages, list pieces and the record routes.
import { createElement, type ReactElement } from 'react';
import type { RouteObject } from 'react-router';
import { PatientsPage } from './patients/PatientsPage';
import { ReportsPage } from './reports/ReportsPage';
import { PatientPage } from './patient/PatientPage';

export { ReportService, createReportService, pickReport, reportPageParams, type ReportServiceShape } from './reports/reportService';
export { readLenientNumber } from './reports/lenientNumber';
export type * from './reports/reportRecords';
export { PatientService, createPatientService, type PatientServiceShape, type PatientWithReports } from './patients/patientService';
export { patientBody, groupPhone, phoneEntry, type PatientBody } from './patients/patientBody';
export { PatientForm, type PatientFormProps } from './patients/PatientForm';
export { PatientsPage } from './patients/PatientsPage';
export { ReportsPage } from './reports/ReportsPage';
export { ReportsTable, type ReportsTableProps } from './reports/ReportsTable';
export { ReportCard, type ReportCardProps } from './reports/ReportCard';
export { ReportFilterPanel, type ReportFilterPanelProps } from './reports/ReportFilterPanel';
export { DateRangePicker, type DateRangePickerProps } from './reports/DateRangePicker';
export type { DateRange } from './reports/dateRange';
export { ageAtScan, scanDateText } from './reports/reportDates';
export { PatientDetails, type PatientDetailsProps } from './patient/PatientDetails';
export { PatientOverview } from './patient/PatientOverview';
export { PatientHistory } from './patient/PatientHistory';
export { PatientPage } from './patient/PatientPage';
export { scoreLevel, type PatientScoreLevel } from './patient/scoreLevel';
export { PullToRefresh, ActionSheet, DataTableTheme, dataTableTheme, type ActionSheetItem } from './lists';
export { RecordServicesProvider, useRecordServices, type RecordServices } from './common/RecordServices';
export { ReportDetailsProvider, type ReportDetailsView, type ReportDetailsViewProps } from './common/ReportDetailsSlot';
export { ScoreBatteryImage, uploadScoreImage } from './scoreImage';

/** The record pages by signed-in path. */
export const recordPages: Record<string, ReactElement> = {
  '/patients': createElement(PatientsPage),
  '/reports': createElement(ReportsPage),
  '/patient': createElement(PatientPage),
};

/** The same as children of the signed-in layout. */
export const recordRoutes: RouteObject[] = Object.entries(recordPages).map(([path, element]) => ({ path: path.slice(1), element }));
