// The clinic dashboard (generation 2): one overview of a period built from the seeded sessions.
import { fail } from '../http.mjs';
import { requireMember } from '../clinic.mjs';

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
/** How many scans one overview reads unless the stand-in's settings say otherwise. */
export const DEFAULT_READ_LIMIT = 5000;

const mean = (values) => (values.length ? values.reduce((a, b) => a + b, 0) / values.length : null);
const oneDecimal = (value) => (value === null ? null : Math.round(value * 10) / 10);
const percent = (part, whole) => (whole ? Math.round((part / whole) * 100) : 0);

/** Bands as the service decides them: 70 and 45. */
export function bandOf(score) {
  if (score === null || score === undefined) return null;
  if (score >= 70) return 'ready';
  if (score >= 45) return 'caution';
  return 'strained';
}

function timeOf(query, key) {
  const text = query.get(key);
  const ms = text ? Date.parse(text) : NaN;
  if (Number.isNaN(ms)) throw fail(400, `${key} must be an ISO 8601 date-time`);
  return ms;
}

/** The clinic's sessions with their scores, newest first. */
function scoredSessions(ctx, organizationId) {
  const reports = ctx.store.collection('reports');
  return ctx.store
    .collection('sessions')
    .filter((s) => s.organizationId === organizationId)
    .map((s) => {
      const report = reports.find((r) => r.sessionId === s.id);
      const raw = report ? report.vyq_score : s.aiInsights?.vyqScore;
      const score = typeof raw === 'number' ? raw : typeof raw === 'string' && raw.trim() !== '' && !Number.isNaN(Number(raw)) ? Number(raw) : null;
      return { ...s, at: Date.parse(s.start_time ?? s.created_at), score, patientId: report?.patientId ?? s.patientId };
    })
    .sort((a, b) => b.at - a.at);
}

/** Bucket starts: hours for a period of one day or less, else local days (by the caller's offset). */
function bucketsOf(from, to, offsetMinutes) {
  if (to - from <= DAY) {
    const starts = [];
    for (let t = from; t <= to; t += HOUR) starts.push(t);
    return { bucket: 'hour', starts, size: HOUR };
  }
  const offset = offsetMinutes * 60_000;
  const firstMidnight = Math.floor((from + offset) / DAY) * DAY - offset;
  const starts = [];
  for (let t = firstMidnight; t <= to; t += DAY) starts.push(t);
  return { bucket: 'day', starts, size: DAY };
}

function summaryOf(sessions, before) {
  const attended = sessions.filter((s) => s.mode !== 'kiosk');
  const patients = new Set(sessions.map((s) => s.patientId));
  const returning = [...patients].filter((id) => before.some((s) => s.patientId === id)).length;
  return {
    scans: sessions.length,
    patients: patients.size,
    avgVyqScore: oneDecimal(mean(sessions.map((s) => s.score).filter((v) => v !== null))),
    avgScanSeconds: oneDecimal(mean(sessions.map((s) => s.duration).filter((v) => typeof v === 'number'))),
    clinicians: new Set(attended.map((s) => s.user_id)).size,
    returningPatientsPct: patients.size ? percent(returning, patients.size) : null,
  };
}

function ageAt(dob, at) {
  if (!dob) return null;
  const born = new Date(dob);
  const when = new Date(at);
  let age = when.getUTCFullYear() - born.getUTCFullYear();
  if (when.getUTCMonth() < born.getUTCMonth() || (when.getUTCMonth() === born.getUTCMonth() && when.getUTCDate() < born.getUTCDate())) age -= 1;
  return age;
}

function initialsOf(name) {
  return name
    .split(/\s+/)
    .filter(Boolean)
    .map((part) => part[0].toUpperCase())
    .slice(0, 2)
    .join('');
}

export function overview(ctx, organizationId, from, to, offsetMinutes) {
  const limit = ctx.settings?.dashboardReadLimit ?? DEFAULT_READ_LIMIT;
  const all = scoredSessions(ctx, organizationId);
  const inPeriod = all.filter((s) => s.at >= from && s.at <= to);
  const truncated = inPeriod.length > limit;
  const sessions = inPeriod.slice(0, limit);
  const length = to - from;
  const previous = all.filter((s) => s.at >= from - length && s.at < from);
  const current = summaryOf(sessions, all.filter((s) => s.at < from));
  const prior = summaryOf(previous, all.filter((s) => s.at < from - length));
  const summary = Object.fromEntries(Object.keys(current).map((key) => [key, { value: current[key], previous: previous.length ? prior[key] : null }]));

  const { bucket, starts, size } = bucketsOf(from, to, offsetMinutes);
  const indexOf = (at) => Math.min(starts.length - 1, Math.max(0, Math.floor((at - starts[0]) / size)));
  const trend = starts.map((start) => ({ start: new Date(start).toISOString(), scans: 0, scores: [] }));
  for (const s of sessions) {
    const b = trend[indexOf(s.at)];
    b.scans += 1;
    if (s.score !== null) b.scores.push(s.score);
  }

  const mix = ['core', 'now', 'kiosk'].map((mode) => {
    const own = sessions.filter((s) => s.mode === mode);
    const series = starts.map(() => 0);
    for (const s of own) series[indexOf(s.at)] += 1;
    return {
      mode,
      scans: own.length,
      share: percent(own.length, sessions.length),
      series,
      avgScore: oneDecimal(mean(own.map((s) => s.score).filter((v) => v !== null))),
      avgSeconds: oneDecimal(mean(own.map((s) => s.duration).filter((v) => typeof v === 'number'))),
    };
  });

  const scored = sessions.filter((s) => s.score !== null);
  const readiness = ['ready', 'caution', 'strained'].map((band) => {
    const scans = scored.filter((s) => bandOf(s.score) === band).length;
    return { band, scans, share: percent(scans, scored.length) };
  });

  const users = ctx.store.collection('users');
  const byOperator = new Map();
  for (const s of sessions.filter((x) => x.mode !== 'kiosk')) {
    if (!byOperator.has(s.user_id)) byOperator.set(s.user_id, []);
    byOperator.get(s.user_id).push(s);
  }
  const operators = [...byOperator.entries()]
    .map(([userId, own]) => {
      const name = users.get(userId)?.full_name || users.get(userId)?.email || `User ${userId}`;
      const ownScored = own.filter((s) => s.score !== null);
      return {
        userId,
        initials: initialsOf(name),
        name,
        scans: own.length,
        avgScore: oneDecimal(mean(ownScored.map((s) => s.score))),
        strainedRate: percent(ownScored.filter((s) => bandOf(s.score) === 'strained').length, ownScored.length),
      };
    })
    .sort((a, b) => b.scans - a.scans || a.name.localeCompare(b.name));

  const patients = ctx.store.collection('patients');
  const nameOf = (id) => {
    const p = patients.get(id);
    return p ? `${p.first_name ?? ''} ${p.last_name ?? ''}`.trim() : `Patient ${id}`;
  };
  const recentScans = sessions.slice(0, 10).map((s) => ({
    sessionId: s.id,
    at: new Date(s.at).toISOString(),
    patientId: s.patientId,
    patientName: nameOf(s.patientId),
    operatorName: s.mode === 'kiosk' ? null : users.get(s.user_id)?.full_name ?? null,
    mode: s.mode,
    deviceName: s.device_name ?? '',
    durationSeconds: typeof s.duration === 'number' ? s.duration : null,
    vyqScore: s.score,
    readiness: bandOf(s.score),
  }));

  // Each patient's latest scored scan of the period against their own scored scan before it.
  const attention = [];
  const ages = [];
  for (const patientId of new Set(scored.map((s) => s.patientId))) {
    const latest = scored.find((s) => s.patientId === patientId);
    const before = all.find((s) => s.patientId === patientId && s.score !== null && s.at < latest.at);
    if (before && before.score > latest.score) {
      attention.push({
        patientId,
        patientName: nameOf(patientId),
        severity: bandOf(latest.score),
        drop: Math.round(before.score - latest.score),
        fromScore: Math.round(before.score),
        toScore: Math.round(latest.score),
        lastSeenAt: new Date(all.find((s) => s.patientId === patientId).at).toISOString(),
      });
    }
    const chronological = ageAt(patients.get(patientId)?.dob, latest.at);
    if (chronological !== null) {
      // A stand-in estimate: lower scores read older.
      const biological = chronological + Math.round((60 - latest.score) / 4);
      ages.push({ chronologicalAge: chronological, biologicalAge: biological, gap: biological - chronological });
    }
  }
  attention.sort((a, b) => b.drop - a.drop);

  const seen = new Map();
  for (const s of all) if (s.device_name && !seen.has(s.device_name)) seen.set(s.device_name, s.at);
  const registered = ctx.store.collection('clinicDevices').filter((d) => d.organizationId === organizationId);
  const names = [...registered.map((d) => d.identifier), ...[...seen.keys()].filter((n) => !registered.some((d) => d.identifier === n))];
  const fleet = names.map((identifier, i) => {
    const device = registered.find((d) => d.identifier === identifier);
    const last = seen.get(identifier);
    return {
      deviceId: device?.id ?? `unregistered-${i}`,
      identifier,
      registered: Boolean(device),
      model: device?.model ?? (identifier.includes('Core') ? 'Core' : 'JQX600'),
      scans: sessions.filter((s) => s.device_name === identifier).length,
      allTimeScans: all.filter((s) => s.device_name === identifier).length,
      lastSeenAt: last === undefined ? null : new Date(last).toISOString(),
    };
  });

  return {
    summary,
    trend: trend.map(({ start, scans, scores }) => ({ start, scans, avgScore: oneDecimal(mean(scores)) })),
    range: { from: new Date(from).toISOString(), to: new Date(to).toISOString(), bucket },
    mix,
    readiness,
    operators: { operators, kioskScans: sessions.filter((s) => s.mode === 'kiosk').length },
    recentScans,
    attention,
    biologicalAge: {
      points: ages,
      avgGap: oneDecimal(mean(ages.map((a) => a.gap))),
      olderShare: percent(ages.filter((a) => a.gap > 2).length, ages.length),
      youngerShare: percent(ages.filter((a) => a.gap < -2).length, ages.length),
    },
    fleet,
    truncated,
  };
}

export default function register(router) {
  router.get('/v2/dashboard/overview', (ctx) => {
    const { organizationId } = requireMember(ctx, 'organizationId');
    const from = timeOf(ctx.query, 'from');
    const to = timeOf(ctx.query, 'to');
    if (to < from) throw fail(400, 'to must not be before from');
    const offset = Number(ctx.query.get('tzOffsetMinutes') ?? 0);
    if (!Number.isInteger(offset) || Math.abs(offset) > 14 * 60) throw fail(400, 'tzOffsetMinutes must be whole minutes');
    return overview(ctx, organizationId, from, to, offset);
  });
}
