// Heart-rate sessions (generation 1): a patient with the reports, the scan upload and one report's session.
import { fail, reply } from '../http.mjs';
import { publicPatient, publicReport, publicSession, requireMember, requirePatient } from '../clinic.mjs';

const finite = (value) => (typeof value === 'number' && Number.isFinite(value) ? value : null);

/** Upload field → session field; the rest of the session is derived below. */
const METRICS = {
  duration: 'duration',
  pulseAvg: 'pulse_avg',
  pulseMin: 'pulse_min',
  pulseMax: 'pulse_max',
  vlfPercent: 'vlf_percent',
  lfPercent: 'lf_percent',
  hfPercent: 'hf_percent',
  lfnu: 'lfnu',
  hfnu: 'hfnu',
  rrnn: 'rrnn',
  sdnn: 'sdnn',
  rmssd: 'rmssd',
  pnn50: 'pnn50',
  cv: 'cv',
  amo: 'amo',
  mo: 'mo',
  ti: 'ti',
  vr: 'vr',
  rrMax: 'rr_max',
  rrMin: 'rr_min',
};

/** A stand-in score from the metrics: steady, in 0–100, higher with more variability and a calmer pulse. */
export function standInScore(metrics) {
  const rmssd = metrics.rmssd ?? 0;
  const sdnn = metrics.sdnn ?? 0;
  const pulse = metrics.pulse_avg ?? 70;
  const raw = 35 + rmssd * 0.6 + sdnn * 0.25 - Math.max(0, pulse - 60) * 0.4;
  return Math.max(0, Math.min(100, Math.round(raw)));
}

/** The only names an upload may carry. */
const UPLOAD_FIELDS = new Set([
  ...Object.keys(METRICS),
  'scanDate',
  'sdnnPerBeat',
  'ecgWaveform',
  'rrHistogram',
  'device_name',
  'device_model',
  'end_time',
  'description',
  'tags',
  'kioskMode',
]);
const ISO_UTC_MS = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

/** The seeded patient whose analysis has no complex state index (`ti`), as some real answers do. */
const withoutTi = (patient) => patient.first_name === 'Bianca' && patient.last_name === 'Ferrari';

/** The upload contract: known names, ISO UTC dates with milliseconds, raw samples as a plain array. */
function checkUpload(body) {
  if (typeof body !== 'object' || body === null || Buffer.isBuffer(body) || Array.isArray(body)) throw fail(400, 'A scan body is required');
  const unknown = Object.keys(body).filter((key) => !UPLOAD_FIELDS.has(key));
  if (unknown.length) throw fail(400, `Unknown scan fields: ${unknown.join(', ')}`);
  if (typeof body.scanDate !== 'string' || !ISO_UTC_MS.test(body.scanDate) || Number.isNaN(Date.parse(body.scanDate))) throw fail(400, 'scanDate is required');
  if (body.end_time !== undefined && (typeof body.end_time !== 'string' || !ISO_UTC_MS.test(body.end_time))) throw fail(400, 'end_time must be an ISO date');
  if (body.ecgWaveform !== undefined && (typeof body.ecgWaveform !== 'object' || body.ecgWaveform === null || !Array.isArray(body.ecgWaveform.samples))) {
    throw fail(400, 'ecgWaveform.samples must be a list');
  }
}

function modeOf(body) {
  if (body.kioskMode === true) return 'kiosk';
  return body.device_model === 'Core' ? 'core' : 'now';
}

/** The readiness fields of a kiosk answer, by the score bands 80/60/30. */
function kioskReadiness(score) {
  if (score >= 80) return { readinessLevel: 'Ready', readinessColor: 'GREEN', kioskMessage: 'Your system is primed. A good day to push.' };
  if (score >= 60) return { readinessLevel: 'Caution', readinessColor: 'YELLOW', kioskMessage: 'Moderate readiness. Keep today steady.' };
  if (score >= 30) return { readinessLevel: 'Support Needed', readinessColor: 'RED', kioskMessage: 'Your body is asking for support today.' };
  return { readinessLevel: 'Recover', readinessColor: 'RED', kioskMessage: 'Rest and recover today.' };
}

/** Whole years from a birth date to `now`; null without one. */
function ageOf(dob, now) {
  if (typeof dob !== 'string' || Number.isNaN(Date.parse(dob))) return null;
  const born = new Date(dob);
  const today = new Date(now);
  let years = today.getUTCFullYear() - born.getUTCFullYear();
  if (today.getUTCMonth() < born.getUTCMonth() || (today.getUTCMonth() === born.getUTCMonth() && today.getUTCDate() < born.getUTCDate())) years -= 1;
  return years;
}

/** The analysis a kiosk upload adds: readiness level and colour, the kiosk line and a biological age. */
function kioskInsights(score, patient, now) {
  const age = ageOf(patient.dob, now);
  return { ...kioskReadiness(score), ...(age === null ? {} : { biologicalAge: { estimate: String(Math.max(18, age - Math.round((score - 50) / 6))) } }) };
}

/** The upload as the stored session (snake_case) and its one report. */
function sessionFromUpload(body, patient, now) {
  checkUpload(body);
  const session = {
    start_time: body.scanDate,
    end_time: typeof body.end_time === 'string' ? body.end_time : null,
    device_name: typeof body.device_name === 'string' ? body.device_name : '',
    device_model: body.device_model === 'Core' ? 'Core' : 'Now',
    mode: modeOf(body),
    ecg_waveform: body.ecgWaveform ?? null,
    rr_histogram: body.rrHistogram ?? null,
    tags: Array.isArray(body.tags) ? body.tags : [],
  };
  for (const [from, to] of Object.entries(METRICS)) session[to] = finite(body[from]);
  const derived = standInScore(session);
  session.aiInsights = {
    vyqScore: derived,
    summary: `Stand-in analysis: RMSSD ${session.rmssd ?? 'n/a'} ms, SDNN ${session.sdnn ?? 'n/a'} ms, average pulse ${session.pulse_avg ?? 'n/a'} bpm.`,
    metrics: {
      rmssd: session.rmssd,
      sdnn: session.sdnn,
      pulse_avg: session.pulse_avg,
      lfnu: session.lfnu,
      hfnu: session.hfnu,
      vlf_percent: session.vlf_percent,
      lf_percent: session.lf_percent,
      hf_percent: session.hf_percent,
      cv: session.cv,
      ...(withoutTi(patient) ? {} : { ti: session.ti }),
    },
    ...(session.mode === 'kiosk' ? kioskInsights(derived, patient, now) : {}),
    // A seeded patient's fixed answer (a score, kiosk texts, or an invalid scan).
    ...(patient.scanAnswer ?? {}),
  };
  const vyqScore = session.aiInsights.vyqScore;
  return { session, vyqScore, description: typeof body.description === 'string' ? body.description : '' };
}

export default function register(router) {
  router.get('/api/heart-rate-sessions/patient/:id', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const patient = requirePatient(ctx, organizationId, ctx.params.id);
    const reports = ctx.store
      .collection('reports')
      .filter((r) => r.patientId === patient.id)
      .sort((a, b) => Date.parse(b.created_at) - Date.parse(a.created_at))
      .map((r) => publicReport(ctx, r));
    return { ...publicPatient(patient), reports };
  });

  router.post('/api/heart-rate-sessions/patient/:id', (ctx) => {
    const { user, organizationId } = requireMember(ctx, 'orgId');
    const patient = requirePatient(ctx, organizationId, ctx.params.id);
    const { session, vyqScore, description } = sessionFromUpload(ctx.body, patient, ctx.now());
    const createdAt = new Date(ctx.now()).toISOString();
    const stored = ctx.store.collection('sessions').insert({ ...session, organizationId, patientId: patient.id, user_id: user.id, created_at: createdAt });
    // The report takes the session's id when it is free, so opening the upload by either id finds the same report.
    const reports = ctx.store.collection('reports');
    reports.insert({
      ...(reports.get(stored.id) ? {} : { id: stored.id }),
      sessionId: stored.id,
      organizationId,
      patientId: patient.id,
      user_id: user.id,
      created_at: createdAt,
      vyq_score: vyqScore,
      mode: session.mode,
      flagged: false,
      reviewed: false,
      ai_analysis: JSON.stringify(session.aiInsights),
      description,
    });
    return reply(201, publicSession(ctx, stored));
  });

  router.get('/api/heart-rate-sessions/data-analysis/report/:id', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const report = ctx.store.collection('reports').get(ctx.params.id);
    // A fresh upload is opened by its session's id, so a session id finds its session too.
    const session =
      report && report.organizationId === organizationId
        ? ctx.store.collection('sessions').get(report.sessionId)
        : ctx.store.collection('sessions').find((s) => s.id === Number(ctx.params.id) && s.organizationId === organizationId);
    if (!session || session.organizationId !== organizationId) throw fail(404, 'Report not found');
    return publicSession(ctx, session);
  });
}
