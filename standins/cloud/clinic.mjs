// What the record routes share: the caller's clinic from the query, and the wire forms of records.
import { callerMemberships, requireCaller } from './accounts.mjs';
import { fail } from './http.mjs';

/** The caller and the organization named by `key` in the query; 403 unless the caller is a member. */
export function requireMember(ctx, key) {
  const user = requireCaller(ctx);
  const raw = ctx.query.get(key);
  const organizationId = Number(raw);
  if (raw === null || raw === '' || !Number.isInteger(organizationId)) throw fail(400, `${key} is required`);
  const member = callerMemberships(ctx, user).some(({ organization }) => organization.id === organizationId);
  if (!member) throw fail(403, 'You are not a member of this organization');
  return { user, organizationId };
}

/** An organization id from a query or body; 400 when it is missing or not a whole number. */
export function organizationIdOf(value) {
  const id = Number(value);
  if (value === undefined || value === null || value === '' || !Number.isInteger(id)) throw fail(400, 'organizationId is required');
  return id;
}

/** The caller and their membership of the organization; 403 for anybody else. */
export function membershipIn(ctx, organizationId) {
  const user = requireCaller(ctx);
  const found = callerMemberships(ctx, user).find((m) => m.organization.id === organizationId);
  if (!found) throw fail(403, 'You are not a member of this organization');
  return { user, membership: found.membership };
}

export const PATIENT_FIELDS = ['id', 'first_name', 'last_name', 'dob', 'gender', 'mrn', 'phone', 'email', 'created_at'];

export function publicPatient(patient) {
  return Object.fromEntries(PATIENT_FIELDS.map((key) => [key, patient[key] ?? null]));
}

/** The clinic's patient by id; 404 when it is another clinic's or none. */
export function requirePatient(ctx, organizationId, id) {
  const patient = ctx.store.collection('patients').get(id);
  if (!patient || patient.organizationId !== organizationId) throw fail(404, 'Patient not found');
  return patient;
}

const REPORT_FIELDS = ['id', 'created_at', 'vyq_score', 'mode', 'user_id', 'flagged', 'reviewed', 'ai_analysis', 'description'];

/** A report as the lists send it: with its patient, and the session's mode for reports without one. */
export function publicReport(ctx, report) {
  const out = Object.fromEntries(REPORT_FIELDS.filter((key) => report[key] !== undefined).map((key) => [key, report[key]]));
  const patient = ctx.store.collection('patients').get(report.patientId);
  out.patient = patient ? publicPatient(patient) : null;
  const session = ctx.store.collection('sessions').get(report.sessionId);
  if (session) out.heart_rate_session = { id: session.id, mode: session.mode };
  return out;
}

/** A session as the details request sends it, with its reports. */
export function publicSession(ctx, session) {
  const { organizationId: _org, patientId: _patient, ...fields } = session;
  const reports = ctx.store
    .collection('reports')
    .filter((r) => r.sessionId === session.id)
    .map((r) => publicReport(ctx, r));
  for (const report of reports) delete report.heart_rate_session;
  return { ...fields, reports };
}
