// The report records as the cloud API sends them, and the report list's query and answers.

export type ReportMode = 'core' | 'now' | 'kiosk';

export interface ReportPatient {
  id?: number;
  first_name?: string | null;
  last_name?: string | null;
  dob?: string | null;
  gender?: string | null;
  mrn?: string | null;
  phone?: string | null;
  email?: string | null;
}

/** The analysis of a session; read further by the details view. */
export interface AiInsights {
  vyqScore?: unknown;
  [key: string]: unknown;
}

export interface Report {
  id: number;
  patient?: ReportPatient | null;
  created_at?: string;
  vyq_score?: number | null;
  mode?: ReportMode | string | null;
  user_id?: number | string | null;
  flagged?: boolean;
  reviewed?: boolean;
  ai_analysis?: string | null;
  description?: string | null;
  aiInsights?: AiInsights | null;
  ai_insights?: AiInsights | null;
  heart_rate_session?: HeartRateSession;
  [key: string]: unknown;
}

export interface HeartRateSession {
  id?: number;
  aiInsights?: AiInsights | null;
  ai_insights?: AiInsights | null;
  reports?: Report[];
  mode?: ReportMode | string | null;
  device_model?: 'Core' | 'Now' | string;
  device_name?: string;
  [key: string]: unknown;
}

export type ReportSort = 'recent' | 'oldest' | 'patient_az' | 'patient_za' | 'score_low' | 'score_high';

export interface ReportPageQuery {
  limit?: number;
  offset?: number;
  patientId?: number | null;
  clinicianId?: number | null;
  mine?: boolean;
  search?: string;
  sort?: ReportSort | null;
  from?: Date | null;
  to?: Date | null;
}

export interface ReportPage {
  items: Report[];
  total: number;
  moreRemaining: boolean;
}

export interface ReportFilterPatient {
  id: number;
  first_name: string;
  last_name: string;
}

export interface ReportFilterClinician {
  id: number;
  full_name: string;
}

export interface ReportFilters {
  patients: ReportFilterPatient[];
  clinicians: ReportFilterClinician[];
}

export type RecipientType = 'patient' | 'clinician';

export interface SendPdfRequest {
  recipientType: RecipientType;
  email?: string;
}

export interface SendPdfAnswer {
  sentTo?: string;
  [key: string]: unknown;
}
