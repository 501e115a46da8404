// Public surface of the clinic records: services, pages, list pieces and the record routes.
import { createElement, lazy, type ReactElement } from 'react';
import type { RouteObject } from 'react-router';
import { PatientsPage } from './patients/PatientsPage';
import { ReportsPage } from './reports/ReportsPage';
import { PatientPage } from './patient/PatientPage';
import { OrganizationPage } from './organization/OrganizationPage';
import { EditOrganizationNamePage } from './organization/EditOrganizationNamePage';
import { EditOrganizationAddressPage } from './organization/EditOrganizationAddressPage';
import { SettingsPage } from './settings/SettingsPage';
import { EditProfilePage } from './settings/EditProfilePage';
import { ChangePasswordPage } from './settings/ChangePasswordPage';
import { ReferralsPage } from './settings/ReferralsPage';
import { DashboardPage } from './dashboard/DashboardPage';
import { BillingPage } from './billing/BillingPage';
import { SupportTicketsPage } from './support/SupportTicketsPage';
import { ContactPage } from './support/ContactPage';
import { FaqPage } from './support/FaqPage';
import { AboutPage } from './support/AboutPage';
import { ReportDetailsProvider } from './common/ReportDetailsSlot';
import { ReportDetails } from './details/ReportDetails';
import { ReportDetailsPage } from './details/ReportDetailsPage';
import { FunctionalProfilePage } from './functionalProfile/FunctionalProfilePage';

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
export { PeriodPresets, startOfDay, endOfDay, periodRange, useDashboardOverview, type Period } from './dashboard/periodPresets';
export { DashboardPage } from './dashboard/DashboardPage';
export { BillingPage } from './billing/BillingPage';
export { BillingService, createBillingService, clientKind, type BillingServiceShape } from './billing/billingService';
export type * from './billing/billingRecords';
export { SupportTicketService, createSupportTicketService, type SupportTicketServiceShape } from './support/supportTicketService';
export { SupportTicketsPage } from './support/SupportTicketsPage';
export { ContactPage } from './support/ContactPage';
export { FaqPage } from './support/FaqPage';
export { AboutPage } from './support/AboutPage';
export { ClinicServicesProvider, useClinicServices, type ClinicServices } from './common/ClinicServices';
export { ScoreBatteryImage, uploadScoreImage } from './scoreImage';
export type { ApexChartProps, ChartOptions } from './charts';
/** The chart wrapper for other rooms; loaded on first use, the library is large. */
export const LazyApexChart = lazy(() => import('./charts/ApexChart').then((m) => ({ default: m.ApexChart })));
export { OrganizationService, createOrganizationService, type OrganizationServiceApi, type OrganizationInvitation } from './organization/organizationService';
export { AddressService, createAddressService, type Address, type AddressServiceApi } from './organization/addressService';
export { buildOrganizationMember, type OrganizationMember } from './organization/organizationMember';
export { ReferralService, createReferralService, type ReferralServiceApi } from './settings/referralService';
export { AdminServicesProvider, useAdminServices, type AdminServices } from './common/AdminServices';
export { SettingsScreens, useSettingsNavigate } from './settings/settingsScreens';

export { ReportDetails, type ReportDetailsProps } from './details/ReportDetails';
export { ReportDetailsPage } from './details/ReportDetailsPage';
export { BiologicalAgeEstimate, type BiologicalAgeResult } from './details/biologicalAge';
export { mergeInsights, readInsights, type InsightsRecord, type ReadInsights } from './details/insights';
export { EcgStrip } from './details/EcgStrip';
export { ReportChartSuite } from './reportCharts/ReportChartSuite';
export { FunctionalProfilePage } from './functionalProfile/FunctionalProfilePage';
export { FunctionalProfileWheel, type FunctionalProfile } from './functionalProfile/FunctionalProfileWheel';


/** The lists open reports through the details view plugged in here. */
const withDetails = (page: ReactElement) => createElement(ReportDetailsProvider, { view: ReportDetails }, page);

/** The record pages by signed-in path. */
export const recordPages: Record<string, ReactElement> = {
  '/dashboard': createElement(DashboardPage),
  '/billing': createElement(BillingPage),
  '/support-tickets': createElement(SupportTicketsPage),
  '/contact': createElement(ContactPage),
  '/faq': createElement(FaqPage),
  '/about': createElement(AboutPage),
  '/patients': withDetails(createElement(PatientsPage)),
  '/reports': withDetails(createElement(ReportsPage)),
  '/patient': withDetails(createElement(PatientPage)),
  '/report-details': createElement(ReportDetailsPage),
  '/functional-profile': createElement(FunctionalProfilePage),
};

/** Organization administration, settings and referrals by signed-in path. */
export const adminPages: Record<string, ReactElement> = {
  '/organization': createElement(OrganizationPage),
  '/organization/edit-name': createElement(EditOrganizationNamePage),
  '/organization/edit-address': createElement(EditOrganizationAddressPage),
  '/settings': createElement(SettingsPage),
  '/edit-profile': createElement(EditProfilePage),
  '/change-password': createElement(ChangePasswordPage),
  '/referrals': createElement(ReferralsPage),
};

/** The same as children of the signed-in layout. */
export const recordRoutes: RouteObject[] = Object.entries(recordPages).map(([path, element]) => ({ path: path.slice(1), element }));
