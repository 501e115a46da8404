// The report-details suite's own clinic: one clinic, Ann Lee its owner, one patient born 1 May 1990,
// and reports made by the real engine over record 100, uploaded through the stand-in's scan route
// and then given the analyses and stored forms the details view has to cope with.
import { record100Submission } from '../../ui/signal/fixtures';
import { callAs } from '../../standins/cloud/testCaller';
import type { Cloud, Seed } from '../../standins/cloud/server.mjs';

const OWNER = { email: 'ann@clinic.test', user: { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', first_name: 'Ann', last_name: 'Lee', system_role: 'user' } };
const CLINIC = { id: 1, name: 'Riverside Clinic', role: 'owner' };
export const PATIENT = {
  id: 1,
  organizationId: 1,
  first_name: 'Rosa',
  last_name: 'Lind',
  dob: '1990-05-01T00:00:00.000Z',
  gender: 'F',
  mrn: 'MRN-7001',
  phone: '5551234567',
  email: 'rosa.lind@mail.test',
  created_at: '2024-01-05T09:00:00.000Z',
};

export const reportSeed = (): Seed => ({
  users: [{ id: 1, email: OWNER.email, full_name: 'Ann Lee', system_role: 'user', active: true, password_reset_required: false }],
  organizations: [{ id: 1, name: CLINIC.name }],
  memberships: [{ userId: 1, organizationId: 1, role: 'owner' }],
  patients: [PATIENT],
});

/** Service text that looks like markup; the view must show it as it is. */
export const MARKUP = {
  finding: '<img src="x" onerror="window.__markup = 1">Low vagal tone',
  summary: '<b>Steady</b> rhythm & <script>window.__markup = 2</script>',
  guidance: '<i>Sleep</i> before 23:00',
};

/**
 * A clinician report carrying the guidance: text before its heading, keycap items (one naming a
 * plain 5), then the keycap five's section, which the guidance must not run into.
 */
export const CLINICIAN = {
  before: 'CLINICAL SUMMARY\nAutonomic balance sits within the expected range for age.\n\n',
  guidance: '1️⃣ Walk 30 minutes on most days.\n2️⃣ Keep a regular bedtime.\n3️⃣ Limit caffeine after noon.\n4️⃣ Breathe slowly for 5 minutes before sleep.',
  after: '5️⃣ FOLLOW-UP\nRepeat the scan in four weeks.',
};
const clinicianReport = `${CLINICIAN.before}TREATMENT GUIDANCE (SUGGESTIONS)\n${CLINICIAN.guidance}\n\n\n${CLINICIAN.after}`;

export interface SeededReports {
  /** 600 s Core scan: green analysis, a service estimate of biological age. */
  long: number;
  /** 10 s Core scan stored with `duration` 119.6 and its waveform as JSON text. */
  short: number;
  /** 10 s "Now" scan with markup-like analysis texts. */
  now: number;
  /** 10 s "Now" scan whose only guidance is the clinician report's. */
  clinician: number;
}

type Row = Record<string, unknown> & { id: number };

async function upload(cloud: Cloud, body: unknown): Promise<{ report: Row; session: Row }> {
  const answer = await callAs(cloud.url, OWNER.email, 'POST', `/api/heart-rate-sessions/patient/${PATIENT.id}?orgId=${CLINIC.id}`, body);
  if (answer.status !== 201) throw new Error(`upload answered ${answer.status}: ${JSON.stringify(answer.body)}`);
  const session = cloud.store.collection('sessions').get(answer.body.id) as Row;
  const report = cloud.store.collection('reports').find((r) => r.sessionId === session.id) as Row;
  return { report, session };
}

/** Runs the engine (the 600 s stretch takes a while) and uploads the four reports. */
export async function seedReports(cloud: Cloud): Promise<SeededReports> {
  const now = new Date();
  const long = { targetBeats: 1_000_000, maxDurationSec: 600 };
  const short = { targetBeats: 1_000_000, maxDurationSec: 10, startSec: 120 };

  const a = await upload(cloud, record100Submission(long, { deviceName: 'VLM-0001', deviceModel: 'Core', now }));
  const parsed = JSON.parse(String(a.report.ai_analysis)) as Record<string, unknown>;
  cloud.store.collection('reports').update(a.report.id, {
    ai_analysis: JSON.stringify({
      ...parsed,
      readinessLevel: 'Balanced',
      readinessColor: 'green',
      biologicalAge: { estimate: '40–45', context: 'Within the expected range.' },
      keyDrivers: ['Stable resting rhythm'],
    }),
  });
  // The session's overlay carries an empty label: the parsed analysis's label must stay.
  cloud.store.collection('sessions').update(a.session.id, { aiInsights: { ...(a.session.aiInsights as object), readinessLevel: '' } });

  const b = await upload(cloud, record100Submission(short, { deviceName: 'VLM-0001', deviceModel: 'Core', now }));
  cloud.store.collection('sessions').update(b.session.id, { duration: 119.6, ecg_waveform: JSON.stringify(b.session.ecg_waveform) });

  const c = await upload(cloud, record100Submission(short, { deviceName: 'VLM-0002', deviceModel: 'Now', now }));
  cloud.store.collection('reports').update(c.report.id, {
    ai_analysis: JSON.stringify({
      vyqScore: 61,
      readinessLevel: 'Steady',
      keyFindings: [MARKUP.finding],
      summary: MARKUP.summary,
      treatmentGuidance: [{ icon: 'Moon', text: MARKUP.guidance }],
    }),
  });
  cloud.store.collection('sessions').update(c.session.id, { aiInsights: null });

  const d = await upload(cloud, record100Submission(short, { deviceName: 'VLM-0002', deviceModel: 'Now', now }));
  const dParsed = JSON.parse(String(d.report.ai_analysis)) as Record<string, unknown>;
  cloud.store.collection('reports').update(d.report.id, { ai_analysis: JSON.stringify({ ...dParsed, clinicianReport }) });
  return { long: a.report.id, short: b.report.id, now: c.report.id, clinician: d.report.id };
}
