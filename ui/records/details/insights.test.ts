import { describe, expect, it } from 'vitest';
import { accentFor, guidanceExcerpt, mergeInsights, readInsights, splitHeadline } from './insights';

const parsed = { readinessLevel: 'Balanced', vyqScore: 71, flag: true, count: 4, summary: 'parsed summary' };

describe('mergeInsights', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['"" keeps the parsed label', { readinessLevel: '' }, { readinessLevel: 'Balanced' }],
    ['null keeps the parsed label', { readinessLevel: null }, { readinessLevel: 'Balanced' }],
    ['0 replaces', { vyqScore: 0 }, { vyqScore: 0 }],
    ['false replaces', { flag: false }, { flag: false }],
    ['a text replaces', { summary: 'overlay' }, { summary: 'overlay' }],
    ['a new key is added', { extra: 'x' }, { extra: 'x', readinessLevel: 'Balanced' }],
  ])('%s', (_name, overlay, expected) => {
    const merged = mergeInsights({ ai_analysis: JSON.stringify(parsed), aiInsights: overlay });
    expect(merged).toMatchObject(expected);
  });

  it('takes `ai_insights` when `aiInsights` is absent, and an overlay\'s "" where the parsed value is blank too', () => {
    expect(mergeInsights({ ai_analysis: JSON.stringify({ a: '' }), ai_insights: { a: null, b: 1 } })).toEqual({ a: null, b: 1 });
  });

  it.each<[string, string | null, Record<string, unknown> | null, Record<string, unknown>]>([
    ['only the parsed analysis', JSON.stringify({ a: 1 }), null, { a: 1 }],
    ['only the overlay', null, { b: 2 }, { b: 2 }],
    ['malformed text counts as none', '{not json', { b: 2 }, { b: 2 }],
    ['neither', 'null', null, {}],
  ])('%s', (_name, text, overlay, expected) => {
    expect(mergeInsights({ ai_analysis: text, aiInsights: overlay })).toEqual(expected);
  });
});

describe('readInsights', () => {
  it.each<[string, Record<string, unknown>, Partial<ReturnType<typeof readInsights>>]>([
    ['key drivers stand in for empty key findings', { keyFindings: [], keyDrivers: ['HRV low', ' '] }, { keyFindings: ['HRV low'] }],
    ['key findings win', { keyFindings: ['a'], keyDrivers: ['b'] }, { keyFindings: ['a'] }],
    ['a non-list counts as empty', { keyFindings: 'text', keyDrivers: 'x' }, { keyFindings: [] }],
    ['readinessLevel before readinessLabel, trimmed', { readinessLevel: ' Good ', readinessLabel: 'x' }, { readinessLabel: 'Good' }],
    ['readinessLabel untrimmed', { readinessLevel: '  ', readinessLabel: ' Fair ' }, { readinessLabel: ' Fair ' }],
    ['blank narrative keys are skipped', { patientCentricNarrative: '  ', patientsummarycard: 'card' }, { patientNarrative: 'card' }],
    ['clinician report falls back to aiSynthesis', { aiSynthesis: 'syn' }, { clinicianReport: 'syn', aiSummary: 'syn' }],
    ['guidance as text', { treatmentGuidance: 'Walk daily' }, { guidanceText: 'Walk daily', guidanceList: null }],
    ['guidance as list', { treatmentGuidance: [{ icon: 'Moon', text: 'Sleep' }, { icon: 'x', text: ' ' }] }, { guidanceText: null, guidanceList: [{ icon: 'Moon', text: 'Sleep' }] }],
    ['suggestions when no guidance text', { suggestions: 'Rest' }, { guidanceText: 'Rest' }],
    ['numeric text score', { vyqScore: '64' }, { score: 64 }],
    ['absent score is 0', {}, { score: 0 }],
    ['pulse as text', { pulse: '72' }, { pulse: 72 }],
  ])('%s', (_name, record, expected) => {
    expect(readInsights(record)).toMatchObject(expected);
  });
});

describe('accentFor', () => {
  it.each<[unknown, string]>([
    ['green', '#34C759'],
    ['RED', '#FF3B30'],
    ['Yellow', '#FF9500'],
    ['BLUE', '#0A84FF'],
    [undefined, '#0A84FF'],
  ])('%s gives %s', (colour, expected) => expect(accentFor(colour)).toBe(expected));
});

describe('guidanceExcerpt', () => {
  const heading = 'TREATMENT GUIDANCE (SUGGESTIONS)\n';
  it.each<[string, string, string]>([
    ['heading and keycap', `Intro\n${heading}1️⃣ Walk\n2️⃣ Sleep\n\n\n5️⃣ Labs`, '1️⃣ Walk\n2️⃣ Sleep'],
    ['no keycap: to the end', `${heading}Walk more\nSleep`, 'Walk more\nSleep'],
    ['no heading: from the start', 'Walk more\n\n\n5️⃣ end', 'Walk more'],
    ['neither: the whole report', 'Just a report', 'Just a report'],
  ])('%s', (_name, report, expected) => expect(guidanceExcerpt(report)).toBe(expected));

  it('counts UTF-16 code units (astral characters before the heading)', () => {
    const report = `😀😀 ${heading}Walk🏃\n\n\n5️⃣`;
    expect(guidanceExcerpt(report)).toBe('Walk🏃');
  });
});

describe('splitHeadline', () => {
  it.each<[string, { lead: string; rest: string | null }]>([
    ['Your readiness is driven by sleep', { lead: 'Your readiness ', rest: 'sleep' }],
    ['A calm day', { lead: 'A calm day', rest: null }],
    ['X is driven by Y is driven by Z', { lead: 'X ', rest: 'Y is driven by Z' }],
  ])('%s', (headline, expected) => expect(splitHeadline(headline)).toEqual(expected));
});
