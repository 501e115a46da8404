// The Core charts of one report's session (generation 1, no organization key): scatter pairs from
// the session's histogram, and stand-in meridian, spectrum and psycho-state answers from its metrics.
// A session may carry `charts` of its own (seeded answers), which are sent as they are.
import { callerMemberships, requireCaller } from '../accounts.mjs';
import { fail } from '../http.mjs';

const DISCLAIMER = 'Stand-in analysis for testing. Not a medical assessment.';

/** The report's session (or the session of that id), for members of its clinic only. */
function requireSession(ctx) {
  const user = requireCaller(ctx);
  const id = Number(ctx.params.id);
  const report = ctx.store.collection('reports').get(id);
  const session = report ? ctx.store.collection('sessions').get(report.sessionId) : ctx.store.collection('sessions').get(id);
  if (!session) throw fail(404, 'Session not found');
  const member = callerMemberships(ctx, user).some(({ organization }) => organization.id === session.organizationId);
  if (!member) throw fail(403, 'You are not a member of this organization');
  return session;
}

function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const round2 = (x) => Math.round(x * 100) / 100;
const num = (x) => (typeof x === 'number' && Number.isFinite(x) ? x : typeof x === 'string' && x.trim() !== '' && Number.isFinite(Number(x)) ? Number(x) : null);

function histogramOf(session) {
  let h = session.rr_histogram;
  if (typeof h === 'string') {
    try {
      h = JSON.parse(h);
    } catch {
      return null;
    }
  }
  return h && Array.isArray(h.binEdges) && Array.isArray(h.counts) ? h : null;
}

/** RR intervals from the histogram (bin middles, in a fixed shuffled order), paired i with i+1, in seconds. */
function scatterOf(session) {
  const h = histogramOf(session);
  const rr = [];
  if (h) h.counts.forEach((count, i) => {
    const mid = (h.binEdges[i] + h.binEdges[i + 1]) / 2 / 1000;
    for (let k = 0; k < count; k++) rr.push(mid);
  });
  const rnd = random(session.id * 7919 + rr.length);
  for (let i = rr.length - 1; i > 0; i--) {
    const j = Math.floor(rnd() * (i + 1));
    [rr[i], rr[j]] = [rr[j], rr[i]];
  }
  const ms = (s) => Math.round(s * 1000) / 1000;
  const scatter = rr.slice(1).map((y, i) => ({ x: ms(rr[i]), y: ms(y) }));
  const sdnn = num(session.sdnn);
  const rrnn = num(session.rrnn);
  return { scatter, vegetativeIndex: sdnn !== null && rrnn ? round2((sdnn / rrnn) * 8) : null };
}

const ELEMENTS = { METAL: ['LU', 'LI'], WOOD: ['GB', 'LR'], EARTH: ['ST', 'SP'], FIRE: ['HT', 'SI', 'PC', 'TE'], WATER: ['KD', 'BL'] };

function meridianOf(session) {
  const rnd = random(session.id * 104729 + 3);
  const meridians = {};
  for (const keys of Object.values(ELEMENTS)) for (const key of keys) meridians[key] = Math.round(35 + rnd() * 55);
  const elements = Object.fromEntries(
    Object.entries(ELEMENTS).map(([element, keys]) => [element, round2(keys.reduce((s, k) => s + meridians[k], 0) / keys.length)]),
  );
  return { elements, meridians, meta: { disclaimer: DISCLAIMER } };
}

const BANDS = [
  ['Delta', [0.5, 4]],
  ['Theta', [4, 8]],
  ['Alpha', [8, 13]],
  ['Beta', [13, 20]],
  ['Gamma', [20, 30]],
];

function spectrumOf(session) {
  const vlf = num(session.vlf_percent) ?? 33;
  const lf = num(session.lf_percent) ?? 33;
  const hf = num(session.hf_percent) ?? 34;
  const weights = [vlf, (vlf + lf) / 2, lf, (lf + hf) / 2, hf];
  const sum = weights.reduce((s, w) => s + w, 0) || 1;
  const percents = weights.map((w) => Math.round((w / sum) * 100));
  percents[0] += 100 - percents.reduce((s, p) => s + p, 0);
  return { spectrum: BANDS.map(([name, rangeHz], i) => ({ name, percent: percents[i], rangeHz })), meta: { disclaimer: DISCLAIMER } };
}

function psychoOf(session, score) {
  const rnd = random(session.id * 15485863 + 11);
  const index = Math.max(0, Math.min(100, Math.round(score ?? 50)));
  const heatmap = [];
  for (let i = 0; i < 24; i++) {
    const value = Math.max(0, Math.min(1, index / 100 + (rnd() - 0.5) * 0.6));
    heatmap.push({ x: Math.round(rnd() * 20) / 20, y: Math.round(rnd() * 20) / 20, value: round2(value) });
  }
  heatmap.push({ x: 0.5, y: 0.95, value: null });
  return { heatmap, psychoEmotionalIndex: index, scale: { legend: '0–100: from high stress to maximum balance' }, meta: { disclaimer: DISCLAIMER } };
}

function scoreOf(ctx, session) {
  const report = ctx.store.collection('reports').find((r) => r.sessionId === session.id);
  return num(report?.vyq_score) ?? num(session.aiInsights?.vyqScore);
}

export default function register(router) {
  const chart = (name, build) =>
    router.get(`/api/heart-rate-sessions/:id/${name}`, (ctx) => {
      const session = requireSession(ctx);
      const seeded = session.charts?.[name];
      return seeded !== undefined ? seeded : build(ctx, session);
    });
  chart('scatter', (_ctx, session) => scatterOf(session));
  chart('meridian', (_ctx, session) => meridianOf(session));
  chart('nervous-system-spectrum', (_ctx, session) => spectrumOf(session));
  chart('psycho-state-index', (ctx, session) => psychoOf(session, scoreOf(ctx, session)));
}
