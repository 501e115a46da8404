// A seeded pair of clinics for record tests and `make run`: the first with 40 patients and
// 150 reports over the 90 days before `now`, the second small. Deterministic for a given `now`.

import { billingSeed, supportSeed } from './administration.mjs';

const DAY = 86_400_000;

/** The clinic's staff; Ann owns the first clinic, Dan the second. */
export const CLINIC_USERS = [
  { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', system_role: 'user', active: true, password_reset_required: false },
  { id: 2, email: 'ben@clinic.test', full_name: 'Ben Ortiz', system_role: 'user', active: true, password_reset_required: false },
  { id: 3, email: 'cara@clinic.test', full_name: 'Cara Jones', system_role: 'user', active: true, password_reset_required: false },
  { id: 4, email: 'dan@hill.test', full_name: 'Dan Hill', system_role: 'user', active: true, password_reset_required: false },
];

// First names after "adele" in name order, so the three named first stay first.
const FIRST = ['Beatriz', 'Carlos', 'Dmitri', 'Elena', 'Farah', 'Gustav', 'Hana', 'Ivan', 'Julia', 'Kofi', 'Lena', 'Marco', 'Nadia', 'Omar', 'Priya', 'Quinn', 'Rosa', 'Sven', 'Tariq', 'Una', 'Victor', 'Wanda', 'Xavier', 'Yara', 'Zoltan', 'Bruno', 'Chloe', 'Diego', 'Emil', 'Freya', 'Greta', 'Hugo', 'Ines', 'Jonas'];
const LAST = ['Keller', 'Novak', 'Petrov', 'Garcia', 'Haddad', 'Lind', 'Sato', 'Moreau', 'Okafor', 'Rossi', 'Silva', 'Weber', 'Yilmaz', 'Dubois', 'Fischer', 'Kowalski', 'Larsen', 'Mendez', 'Nguyen', 'Park'];

/** A small linear congruential generator: the same data for the same start. */
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const iso = (ms) => new Date(ms).toISOString();
const dobText = (y, m, d) => `${y}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}T00:00:00.000Z`;

function patientsOfFirstClinic(now) {
  const rnd = random(40);
  const patients = [
    { first_name: 'Ábel', last_name: 'Nagy', dob: dobText(1990, 5, 1), gender: 'M' },
    { first_name: 'Adam', last_name: 'Smith', dob: dobText(1990, 11, 23), gender: 'M' },
    { first_name: 'adele', last_name: 'Brown', dob: dobText(1990, 2, 14), gender: 'F' },
    { first_name: 'Bianca', last_name: 'Ferrari', dob: null, gender: 'F' },
    { first_name: '', last_name: 'Young', dob: dobText(1975, 8, 9), gender: 'M' },
    { first_name: 'Colin', last_name: 'Reid', dob: dobText(1982, 3, 30), gender: 'M', email: '' },
  ];
  for (let i = 0; patients.length < 40; i++) {
    // Born 1940–1989 or 1991–2005: only the three above are born in 1990.
    let year = 1940 + Math.floor(rnd() * 66);
    if (year === 1990) year = 1991;
    patients.push({
      first_name: FIRST[i % FIRST.length],
      last_name: LAST[(i * 7) % LAST.length],
      dob: dobText(year, 1 + Math.floor(rnd() * 12), 1 + Math.floor(rnd() * 28)),
      gender: rnd() < 0.5 ? 'M' : 'F',
    });
  }
  return patients.map((p, index) => {
    const id = index + 1;
    const handle = `${p.first_name || 'patient'}.${p.last_name}`.toLowerCase().normalize('NFD').replace(/[^a-z.]/g, '');
    return {
      id,
      organizationId: 1,
      first_name: p.first_name,
      last_name: p.last_name,
      dob: p.dob,
      gender: p.gender,
      mrn: id % 5 === 0 ? null : `MRN-${String(1000 + id)}`,
      phone: `555${String(2000000 + id * 7919).slice(-7)}`,
      email: p.email ?? `${handle}@mail.test`,
      created_at: iso(now - (200 - id * 3) * DAY),
    };
  });
}

/** The second patient's reports are fixed so that the patient page's figures are known. */
const FIXED = [
  { daysAgo: 1, score: 80 },
  { daysAgo: 4, score: 50 },
  { daysAgo: 9, score: 49 },
  { daysAgo: 15, score: '72' },
  { daysAgo: 31, score: 95 },
];

function analysisOf(score) {
  return JSON.stringify({ vyqScore: score, summary: 'Seeded analysis.' });
}

function sessionFor(id, report, rnd, mode) {
  const model = mode === 'core' ? 'Core' : 'Now';
  const rmssd = Math.round(20 + rnd() * 60);
  const sdnn = Math.round(25 + rnd() * 70);
  const pulse = Math.round(55 + rnd() * 35);
  const score = typeof report.vyq_score === 'number' ? report.vyq_score : null;
  return {
    id,
    organizationId: report.organizationId,
    patientId: report.patientId,
    user_id: report.user_id,
    created_at: report.created_at,
    start_time: report.created_at,
    duration: model === 'Core' ? 300 : 90,
    device_name: model === 'Core' ? 'VYQ Core 01' : 'VYQ Now 07',
    device_model: model,
    mode,
    rmssd,
    sdnn,
    pulse_avg: pulse,
    pulse_min: pulse - 8,
    pulse_max: pulse + 12,
    aiInsights: { vyqScore: score, summary: 'Seeded analysis.' },
  };
}

function reportsOfFirstClinic(now, patientIds) {
  const rnd = random(150);
  const modes = ['core', 'now', 'kiosk'];
  const scores = [null, 80, 50, 49, 92, 67, 35, 12, 100, 0, 74, 58];
  const reports = [];
  const sessions = [];
  const add = (fields, mode, sessionOnlyMode) => {
    const id = reports.length + 1;
    const report = { id, sessionId: id, organizationId: 1, flagged: false, reviewed: false, description: '', ...fields };
    if (!sessionOnlyMode) report.mode = mode;
    reports.push(report);
    sessions.push(sessionFor(id, report, rnd, mode));
  };
  for (const [i, fixed] of FIXED.entries()) {
    const numeric = typeof fixed.score === 'number';
    add(
      {
        patientId: 2,
        user_id: 1 + (i % 3),
        created_at: iso(now - fixed.daysAgo * DAY - 3_600_000),
        vyq_score: numeric ? fixed.score : null,
        ai_analysis: analysisOf(fixed.score),
      },
      modes[i % 3],
      false,
    );
  }
  const others = patientIds.filter((id) => id !== 2);
  for (let i = 0; reports.length < 150; i++) {
    const score = scores[i % scores.length];
    const mode = modes[i % 3];
    add(
      {
        patientId: others[Math.floor(rnd() * others.length)],
        user_id: 1 + (i % 3),
        // Spread over the 90 days before now, never in the future.
        created_at: iso(now - Math.floor(((i + 0.5) / 145) * 89.5 * DAY) - Math.floor(rnd() * 3_600_000)),
        vyq_score: score,
        ai_analysis: i % 17 === 3 ? null : analysisOf(score ?? 61),
        flagged: i % 9 === 0,
        reviewed: i % 4 === 1,
        description: i % 6 === 0 ? 'Chronological age: 52' : '',
      },
      mode,
      i % 10 === 4,
    );
  }
  return { reports, sessions };
}

/**
 * The whole seed: users, both clinics, memberships, patients, sessions and reports.
 * @param {{ now?: number }} [options]
 */
export function clinicSeed(options = {}) {
  const now = options.now ?? Date.now();
  const first = patientsOfFirstClinic(now);
  const second = [
    { id: 41, organizationId: 2, first_name: 'Hal', last_name: 'Burke', dob: dobText(1968, 6, 2), gender: 'M', mrn: 'H-1', phone: '5559990001', email: 'hal@mail.test', created_at: iso(now - 30 * DAY) },
    { id: 42, organizationId: 2, first_name: 'Ida', last_name: 'Marsh', dob: dobText(1979, 9, 17), gender: 'F', mrn: null, phone: '5559990002', email: '', created_at: iso(now - 20 * DAY) },
  ];
  const { reports, sessions } = reportsOfFirstClinic(
    now,
    first.map((p) => p.id),
  );
  const secondReport = { id: 151, sessionId: 151, organizationId: 2, patientId: 41, user_id: 4, created_at: iso(now - 2 * DAY), vyq_score: 77, mode: 'now', flagged: false, reviewed: true, ai_analysis: analysisOf(77), description: '' };
  return {
    users: CLINIC_USERS.map((u) => ({ ...u })),
    organizations: [
      { id: 1, name: 'Riverside Clinic' },
      { id: 2, name: 'Hillcrest Clinic' },
    ],
    memberships: [
      { userId: 1, organizationId: 1, role: 'owner' },
      { userId: 2, organizationId: 1, role: 'member' },
      { userId: 3, organizationId: 1, role: 'admin' },
      { userId: 4, organizationId: 2, role: 'owner' },
    ],
    patients: [...first, ...second],
    sessions: [...sessions, sessionFor(151, secondReport, random(151), 'now')],
    reports: [...reports, secondReport],
    ...billingSeed(now),
    ...supportSeed(now),
  };
}
