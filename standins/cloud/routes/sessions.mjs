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

function modeOf(body) {
  if (body.kioskMode === true) return 'kiosk';
  return body.device_model === 'Core' ? 'core' : 'now';
}

/** The upload as the stored session (snake_case) and its one report. */
function sessionFromUpload(body) {
  if (typeof body !== 'object' || body === null || Buffer.isBuffer(body)) throw fail(400, 'A scan body is required');
  if (typeof body.scanDate !== 'string' || Number.isNaN(Date.parse(body.scanDate))) throw fail(400, 'scanDate is required');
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
  const vyqScore = standInScore(session);
  session.aiInsights = {
    vyqScore,
    summary: `Stand-in analysis: RMSSD ${session.rmssd ?? 'n/a'} ms, SDNN ${session.sdnn ?? 'n/a'} ms, average pulse ${session.pulse_avg ?? 'n/a'} bpm.`,
    metrics: { rmssd: session.rmssd, sdnn: session.sdnn, pulse_avg: session.pulse_avg, lfnu: session.lfnu, hfnu: session.hfnu },
  };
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
    const { session, vyqScore, description } = sessionFromUpload(ctx.body);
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
