// The overview answer of the cloud service, as the dashboard reads it.

export type BandKey = 'ready' | 'caution' | 'strained';

export interface Metric {
  value: number | null;
  previous: number | null;
}

export interface OverviewSummary {
  scans: Metric;
  patients: Metric;
  avgVyqScore: Metric;
  avgScanSeconds: Metric;
  clinicians: Metric;
  returningPatientsPct: Metric;
}

export interface TrendBucket {
  start: string;
  scans: number;
  avgScore: number | null;
}

export interface MixFacet {
  mode: string;
  scans: number;
  share: number;
  series: number[];
  avgScore: number | null;
  avgSeconds: number | null;
}

export interface ReadinessShare {
  band: BandKey | string;
  scans: number;
  share: number;
}

export interface Operator {
  userId: number | string;
  initials: string;
  name: string;
  scans: number;
  avgScore: number | null;
  strainedRate: number;
}

export interface RecentScan {
  sessionId: number | string;
  at: string;
  patientId: number | string;
  patientName: string;
  operatorName: string | null;
  mode: string;
  deviceName: string;
  durationSeconds: number | null;
  vyqScore: number | null;
  readiness: BandKey | string | null;
}

export interface AttentionPatient {
  patientId: number | string;
  patientName: string;
  severity: BandKey | string;
  drop: number;
  fromScore: number;
  toScore: number;
  lastSeenAt: string;
}

export interface AgePoint {
  chronologicalAge: number;
  biologicalAge: number;
  gap: number;
}

export interface FleetDevice {
  deviceId: number | string;
  identifier: string;
  registered: boolean;
  model: string;
  scans: number;
  allTimeScans: number;
  lastSeenAt: string | null;
}

export interface DashboardOverview {
  summary: OverviewSummary;
  trend: TrendBucket[];
  range: { bucket?: string };
  mix: MixFacet[];
  readiness: ReadinessShare[];
  operators: { operators: Operator[]; kioskScans: number };
  recentScans: RecentScan[];
  attention: AttentionPatient[];
  biologicalAge: { points: AgePoint[]; avgGap: number | null; olderShare: number; youngerShare: number };
  fleet: FleetDevice[];
  truncated?: boolean;
}
