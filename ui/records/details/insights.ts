// The analysis record of a report: the merge of its two sources and the keys the view reads.
import type { AiInsights, Report } from '../reports/reportRecords';

export type InsightsRecord = Record<string, unknown>;

const isRecord = (value: unknown): value is InsightsRecord => typeof value === 'object' && value !== null && !Array.isArray(value);

function parseAnalysis(text: unknown): InsightsRecord | null {
  if (typeof text !== 'string') return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return isRecord(parsed) ? parsed : null;
  } catch {
    return null;
  }
}

const blank = (value: unknown) => value === null || value === undefined || value === '';

/**
 * The parsed `ai_analysis` overlaid by the report's insights. An overlay's null, absent or ""
 * never hides a parsed value; every other overlay value (0 and false too) replaces it.
 */
export function mergeInsights(report: Pick<Report, 'ai_analysis' | 'aiInsights' | 'ai_insights'> | null | undefined): InsightsRecord {
  if (!report) return {};
  const parsed = parseAnalysis(report.ai_analysis);
  const overlayRaw: AiInsights | null | undefined = report.aiInsights ?? report.ai_insights;
  const overlay = isRecord(overlayRaw) ? overlayRaw : null;
  if (!parsed) return overlay ? { ...overlay } : {};
  if (!overlay) return parsed;
  const merged: InsightsRecord = { ...parsed };
  for (const key of Object.keys(overlay)) {
    const value = overlay[key];
    if (blank(value) && !blank(parsed[key])) continue;
    merged[key] = value;
  }
  return merged;
}

/** The first key holding text with something besides blanks; trimmed unless `untrimmed` names the key. */
export function firstText(record: InsightsRecord, keys: string[], untrimmed: string[] = []): string | null {
  for (const key of keys) {
    const value = record[key];
    if (typeof value === 'string' && value.trim() !== '') return untrimmed.includes(key) ? value : value.trim();
  }
  return null;
}

/** A list's non-blank text entries; anything else counts as empty. */
export function textList(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((entry): entry is string => typeof entry === 'string' && entry.trim() !== '');
}

export interface GuidanceEntry {
  icon: string;
  text: string;
}

export interface ReadInsights {
  score: number;
  readinessLabel: string | null;
  accent: string;
  keyFindings: string[];
  recommendations: string[];
  patientNarrative: string | null;
  clinicianReport: string | null;
  guidanceText: string | null;
  guidanceList: GuidanceEntry[] | null;
  kioskMessage: string | null;
  stateIdentity: string | null;
  todaysRead: string | null;
  actionGuidance: string[];
  aiSummary: string | null;
  headline: string | null;
  body: string | null;
  disclaimer: string | null;
  pulse: number | null;
  tags: string[];
  bioEstimate: string | null;
  bioContext: string | null;
  metrics: InsightsRecord;
}

export const ACCENTS: Record<string, string> = { RED: '#FF3B30', YELLOW: '#FF9500', GREEN: '#34C759' };
export const DEFAULT_ACCENT = '#0A84FF';

export function accentFor(color: unknown): string {
  return typeof color === 'string' ? (ACCENTS[color.trim().toUpperCase()] ?? DEFAULT_ACCENT) : DEFAULT_ACCENT;
}

function numberOf(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value.trim());
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

function guidanceListOf(value: unknown): GuidanceEntry[] | null {
  if (!Array.isArray(value)) return null;
  const entries = value
    .filter(isRecord)
    .map((entry) => ({ icon: typeof entry.icon === 'string' ? entry.icon : '', text: typeof entry.text === 'string' ? entry.text : '' }))
    .filter((entry) => entry.text.trim() !== '');
  return entries.length > 0 ? entries : null;
}

export function readInsights(record: InsightsRecord): ReadInsights {
  const findings = textList(record.keyFindings);
  const bio = isRecord(record.biologicalAge) ? record.biologicalAge : {};
  const guidance = record.treatmentGuidance;
  return {
    score: numberOf(record.vyqScore) ?? 0,
    readinessLabel: firstText(record, ['readinessLevel', 'readinessLabel'], ['readinessLabel']),
    accent: accentFor(record.readinessColor),
    keyFindings: findings.length > 0 ? findings : textList(record.keyDrivers),
    recommendations: textList(record.recommendations),
    patientNarrative: firstText(record, ['patientCentricNarrative', 'patientsummarycard', 'patientSummaryCard']),
    clinicianReport: firstText(record, ['clinicianReport', 'cliniciansummary', 'aiSynthesis']),
    guidanceText: firstText(record, ['treatmentGuidance', 'suggestions']),
    guidanceList: guidanceListOf(guidance),
    kioskMessage: firstText(record, ['kioskMessage', 'kioskview']),
    stateIdentity: firstText(record, ['stateIdentity', 'readinessLabel']),
    todaysRead: firstText(record, ['humanInterpretation']),
    actionGuidance: textList(record.actionGuidance),
    aiSummary: firstText(record, ['aiSynthesis', 'aisummary', 'ai_summary', 'summary']),
    headline: firstText(record, ['aiAnalysisHeadline']),
    body: firstText(record, ['aiAnalysisBody']),
    disclaimer: firstText(record, ['disclaimer']),
    pulse: numberOf(record.pulse),
    tags: textList(record.tags),
    bioEstimate: typeof bio.estimate === 'string' ? bio.estimate : null,
    bioContext: typeof bio.context === 'string' && bio.context.trim() !== '' ? bio.context : null,
    metrics: isRecord(record.metrics) ? record.metrics : {},
  };
}

const GUIDANCE_HEADING = 'TREATMENT GUIDANCE (SUGGESTIONS)';
const HEADING_SKIP = 33;
const KEYCAP_FIVE = '5\uFE0F\u20E3';

/**
 * The clinician report's guidance part: from after the heading line to three code units before
 * the keycap five. Without the heading it starts at the beginning; without the keycap it runs to the end.
 */
export function guidanceExcerpt(report: string): string {
  const heading = report.indexOf(GUIDANCE_HEADING);
  const start = heading < 0 ? 0 : heading + HEADING_SKIP;
  const keycap = report.indexOf(KEYCAP_FIVE, start);
  const end = keycap < 0 ? report.length : Math.max(start, keycap - 3);
  return report.slice(start, end);
}

/** The headline around its first "is driven by"; without it the whole headline and no rest. */
export function splitHeadline(headline: string): { lead: string; rest: string | null } {
  const at = headline.indexOf('is driven by');
  if (at < 0) return { lead: headline, rest: null };
  return { lead: headline.slice(0, at), rest: headline.slice(at + 'is driven by'.length).replace(/^ /, '') };
}
