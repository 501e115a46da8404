// Reports: the generation-2 list and its filters, kiosk feedback, the PDF e-mail and the score image.
import { fail } from '../http.mjs';
import { publicReport, requireMember } from '../clinic.mjs';

const SORTS = ['recent', 'oldest', 'patient_az', 'patient_za', 'score_low', 'score_high'];
const MAX_LIMIT = 100;

const fullName = (patient) => `${patient?.first_name ?? ''} ${patient?.last_name ?? ''}`.trim();
const byName = (a, b) => fullName(a.patient).localeCompare(fullName(b.patient), 'en', { sensitivity: 'base' });
const time = (report) => Date.parse(report.created_at);
// Unscored reports go last in both score orders.
const scoreOrder = (direction) => (a, b) => {
  const x = a.vyq_score;
  const y = b.vyq_score;
  if (x === null || x === undefined) return y === null || y === undefined ? 0 : 1;
  if (y === null || y === undefined) return -1;
  return direction * (x - y);
};

const COMPARE = {
  recent: (a, b) => time(b) - time(a),
  oldest: (a, b) => time(a) - time(b),
  patient_az: byName,
  patient_za: (a, b) => byName(b, a),
  score_low: scoreOrder(1),
  score_high: scoreOrder(-1),
};

function intParam(query, key, fallback) {
  const raw = query.get(key);
  if (raw === null) return fallback;
  const value = Number(raw);
  if (!Number.isInteger(value) || value < 0) throw fail(400, `${key} must be a whole number`);
  return value;
}

function dateParam(query, key) {
  const raw = query.get(key);
  if (raw === null) return undefined;
  const at = Date.parse(raw);
  if (Number.isNaN(at)) throw fail(400, `${key} must be a date`);
  return at;
}

/** A cap on the page size that tests set through the store ({ config: [{ id: 1, reportsPageCap: 2 }] }). */
function pageCap(store) {
  const cap = store.collection('config').get(1)?.reportsPageCap;
  return Number.isInteger(cap) && cap > 0 ? cap : Infinity;
}

function listReports(ctx) {
  const { user, organizationId } = requireMember(ctx, 'organizationId');
  const q = ctx.query;
  const sort = q.get('sort') ?? 'recent';
  if (!SORTS.includes(sort)) throw fail(400, `sort must be one of ${SORTS.join(', ')}`);
  const limit = Math.min(intParam(q, 'limit', 32), MAX_LIMIT, pageCap(ctx.store));
  const offset = intParam(q, 'offset', 0);
  const patientId = q.has('patientId') ? intParam(q, 'patientId', 0) : undefined;
  const clinicianId = q.has('clinicianId') ? intParam(q, 'clinicianId', 0) : undefined;
  const mine = q.get('mine') === 'true';
  const search = (q.get('search') ?? '').trim().toLowerCase();
  const from = dateParam(q, 'from');
  const to = dateParam(q, 'to');

  const matching = ctx.store
    .collection('reports')
    .filter((r) => r.organizationId === organizationId)
    .filter((r) => patientId === undefined || r.patientId === patientId)
    .filter((r) => clinicianId === undefined || r.user_id === clinicianId)
    .filter((r) => !mine || r.user_id === user.id)
    .filter((r) => from === undefined || time(r) >= from)
    .filter((r) => to === undefined || time(r) <= to)
    .map((r) => publicReport(ctx, r))
    .filter((r) => search === '' || fullName(r.patient).toLowerCase().includes(search))
    .sort((a, b) => COMPARE[sort](a, b) || b.id - a.id);
  const items = matching.slice(offset, offset + limit);
  return { items, total: matching.length, moreRemaining: offset + items.length < matching.length };
}

export default function register(router) {
  router.get('/v2/reports', listReports);

  router.get('/v2/reports/filters', (ctx) => {
    const { organizationId } = requireMember(ctx, 'organizationId');
    const patients = ctx.store
      .collection('patients')
      .filter((p) => p.organizationId === organizationId)
      .map((p) => ({ id: p.id, first_name: p.first_name ?? '', last_name: p.last_name ?? '' }));
    const memberIds = new Set(
      ctx.store
        .collection('memberships')
        .filter((m) => m.organizationId === organizationId)
        .map((m) => m.userId),
    );
    const clinicians = ctx.store
      .collection('users')
      .filter((u) => memberIds.has(u.id))
      .map((u) => ({ id: u.id, full_name: u.full_name ?? '' }));
    return { patients, clinicians };
  });

  router.post('/api/patient/report/:id/feedback', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const report = requireReport(ctx, organizationId);
    report.feedback = ctx.body?.feedback ?? null;
    // Every body as it came, for the kiosk's tests.
    ctx.store.collection('feedback').insert({ reportId: report.id, organizationId, body: ctx.body ?? null, at: new Date(ctx.now()).toISOString() });
    return { success: true };
  });

  router.post('/api/auth/send-pdf-report/:id', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const report = requireReport(ctx, organizationId);
    const recipientType = ctx.body?.recipientType;
    if (recipientType !== 'patient' && recipientType !== 'clinician') throw fail(400, 'recipientType must be patient or clinician');
    // A given address wins (the details view lets the clinician edit the patient's); without one
    // a patient's report goes to the address on file.
    const given = typeof ctx.body?.email === 'string' ? ctx.body.email.trim() : '';
    let sentTo = given;
    if (given === '' && recipientType === 'patient') {
      const onFile = ctx.store.collection('patients').get(report.patientId)?.email;
      if (typeof onFile !== 'string' || onFile.trim() === '') throw fail(400, 'The patient has no email address on file');
      sentTo = onFile.trim();
    } else if (!/^\S+@\S+\.\S+$/.test(sentTo)) throw fail(400, 'A valid email address is required');
    ctx.store.collection('outbox').insert({ reportId: report.id, recipientType, to: sentTo, at: new Date(ctx.now()).toISOString() });
    return { success: true, sentTo };
  });

  router.post('/api/auth/upload-report-image', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const imageBase64 = ctx.body?.imageBase64;
    if (typeof imageBase64 !== 'string' || imageBase64 === '') throw fail(400, 'imageBase64 is required');
    const session = ctx.store.collection('sessions').get(ctx.body?.id);
    if (!session || session.organizationId !== organizationId) throw fail(404, 'Session not found');
    ctx.store.collection('reportImages').insert({ sessionId: session.id, imageBase64 });
    return { success: true };
  });
}

function requireReport(ctx, organizationId) {
  const report = ctx.store.collection('reports').get(ctx.params.id);
  if (!report || report.organizationId !== organizationId) throw fail(404, 'Report not found');
  return report;
}
