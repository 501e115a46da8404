// The client of the scan sessions and their reports on the cloud API.
import { apiV1, apiV2, type Api, type Query } from '../../frame/api/apiClient';
import type { ScanSubmission } from '../../signal';
import { uploadScoreImage } from '../scoreImage';
import type {
  AiInsights,
  HeartRateSession,
  Report,
  ReportFilters,
  ReportPage,
  ReportPageQuery,
  SendPdfAnswer,
  SendPdfRequest,
} from './reportRecords';

export type OrganizationId = number | string;
export type ChartKind = 'scatter' | 'meridian' | 'nervous-system-spectrum' | 'psycho-state-index';
type Upload = typeof uploadScoreImage;

const present = <T>(value: T | null | undefined): value is T => value !== null && value !== undefined;

/** The list query as sent: each key only when it carries something. */
export function reportPageParams(query: ReportPageQuery, organizationId: OrganizationId): Query {
  const params: Query = { organizationId };
  if (present(query.limit)) params.limit = query.limit;
  if (present(query.offset) && query.offset !== 0) params.offset = query.offset;
  if (present(query.patientId)) params.patientId = query.patientId;
  if (present(query.clinicianId)) params.clinicianId = query.clinicianId;
  if (query.mine === true) params.mine = true;
  if (present(query.search) && query.search !== '') params.search = query.search;
  if (present(query.sort)) params.sort = query.sort;
  if (present(query.from)) params.from = query.from.toISOString();
  if (present(query.to)) params.to = query.to.toISOString();
  return params;
}

const firstPresent = (...values: (AiInsights | null | undefined)[]): AiInsights | undefined => values.find(present);

/** The requested report of a session answer (or its first), with the analysis and the session attached. */
export function pickReport(session: HeartRateSession, reportId: number | string): Report {
  const reports = Array.isArray(session.reports) ? session.reports : [];
  const report = reports.find((r) => String(r.id) === String(reportId)) ?? reports[0];
  if (!report) throw new Error(`Report ${reportId} not found in analysis response`);
  return {
    ...report,
    aiInsights: firstPresent(session.aiInsights, session.ai_insights, report.aiInsights, report.ai_insights),
    ai_insights: firstPresent(session.ai_insights, session.aiInsights, report.ai_insights, report.aiInsights),
    heart_rate_session: session,
  };
}

export function createReportService(v1: Api, v2: Api, upload: Upload = uploadScoreImage) {
  return {
    getReportsPage(query: ReportPageQuery, organizationId: OrganizationId): Promise<ReportPage> {
      return v2.get<ReportPage>('/reports', reportPageParams(query, organizationId));
    },

    getReportFilters(organizationId: OrganizationId): Promise<ReportFilters> {
      return v2.get<ReportFilters>('/reports/filters', { organizationId });
    },

    /** Answers with the session at once; the score image follows in the background. */
    async submitScan(patientId: number | string, submission: ScanSubmission, organizationId: OrganizationId): Promise<HeartRateSession> {
      const session = await v1.post<HeartRateSession>(`/heart-rate-sessions/patient/${patientId}`, submission, { orgId: organizationId });
      void upload(session ?? {}, organizationId, v1);
      return session;
    },

    async submitFeedback(reportId: number | string, feedback: unknown, organizationId: OrganizationId): Promise<void> {
      await v1.post(`/patient/report/${reportId}/feedback`, { feedback }, { orgId: organizationId });
    },

    async getReportById(reportId: number | string, organizationId: OrganizationId): Promise<Report> {
      const session = await v1.get<HeartRateSession | null>(`/heart-rate-sessions/data-analysis/report/${reportId}`, { orgId: organizationId });
      return pickReport(session ?? {}, reportId);
    },

    /** One of the Core charts' answers; these carry no organization key. */
    getChartData<T = unknown>(reportId: number | string, chart: ChartKind): Promise<T> {
      return v1.get<T>(`/heart-rate-sessions/${reportId}/${chart}`);
    },

    sendPdfReportByEmail(reportId: number | string, organizationId: OrganizationId, request: SendPdfRequest): Promise<SendPdfAnswer> {
      const body: SendPdfRequest = { recipientType: request.recipientType };
      if (present(request.email)) body.email = request.email;
      return v1.post<SendPdfAnswer>(`/auth/send-pdf-report/${reportId}`, body, { orgId: organizationId });
    },
  };
}

export type ReportServiceShape = ReturnType<typeof createReportService>;

export const ReportService: ReportServiceShape = createReportService(apiV1, apiV2);
