// The kiosk's fixed values, texts and pure rules: the steps, phone lookup, birthday match and result figures.
import { localDay, type Patient } from '../../frame/domain';

export type KioskStep = 'welcome' | 'identify' | 'context' | 'countdown' | 'scanning' | 'uploading' | 'analyzing' | 'result';

export const KIOSK = {
  targetBeats: 300,
  maxDurationSec: 90,
  countdownFrom: 5,
  countdownStepMs: 1000,
  analyzingAfterMs: 500,
  minLookupDigits: 7,
  maxPhoneDigits: 10,
  focusDelayMs: 50,
  logoTaps: 5,
  logoTapWindowMs: 2000,
  deviceModel: 'Now',
  noPulseAfterSec: 10,
} as const;

export const CONTEXT_TAGS = ['Poor Sleep', 'High Stress', 'Illness', 'Travel', 'Heavy Training', 'Medication Change'] as const;

export const FEEDBACK = [
  { label: 'Yes', message: "Great, your system is in sync. Let's build on that." },
  { label: 'Somewhat', message: 'Good insight, your body may be adapting.' },
  { label: 'No', message: "That's important, let's take a closer look and adjust." },
] as const;

export const KioskTexts = {
  invalidPhone: 'Please enter a valid phone number.',
  notFound: 'No patient found with this phone number. Please check with staff.',
  noDate: 'Please enter your date of birth.',
  askFirstName: 'Please also enter your first name to confirm.',
  notVerified: "We couldn't verify your identity. Please check with staff.",
  aborted: 'Scan aborted',
  invalidScan: 'This scan was not valid. Please try again.',
  uploadFailed: 'An error occurred while submitting the scan. Please try again.',
  invalidMarker: 'isValidScan=false',
  disclaimer:
    'Guidance is provided as a physiologic readiness reference and is not intended to replace clinical judgment or individualized treatment decision-making.',
} as const;

/** The step's place in "Step N of 5"; steps without a number show no indicator. */
const STEP_NUMBER: Partial<Record<KioskStep, number>> = { welcome: 1, identify: 2, context: 3, scanning: 4, result: 5 };
export const STEP_COUNT = 5;

export function stepNumber(step: KioskStep): number | null {
  if (step === 'countdown' || step === 'uploading' || step === 'analyzing' || step === 'result') return null;
  return STEP_NUMBER[step] ?? null;
}

/** "Staff Exit" is hidden and unusable while a scan is under way. */
export const staffExitAllowed = (step: KioskStep) => step !== 'scanning' && step !== 'uploading' && step !== 'analyzing';

const byName = new Intl.Collator(undefined, { sensitivity: 'base' });

/** The lookup's answer in name order, ignoring case and accents. */
export function sortByName(patients: readonly Patient[]): Patient[] {
  return [...patients].sort((a, b) => byName.compare(a.full_name, b.full_name));
}

export type BirthdayCheck =
  | { kind: 'noDate' }
  | { kind: 'match'; patient: Patient }
  | { kind: 'askFirstName' }
  | { kind: 'notVerified' };

/** Settles the date-of-birth check: the chosen local day first, then the typed first name. */
export function checkBirthday(candidates: readonly Patient[], chosen: Date | null, firstName: string): BirthdayCheck {
  if (!chosen) return { kind: 'noDate' };
  const day = localDay(chosen);
  let left = candidates.filter((p) => p.dob !== null && !Number.isNaN(p.dob.getTime()) && localDay(p.dob) === day);
  const name = firstName.trim().toLowerCase();
  if (left.length > 1 && name !== '') left = left.filter((p) => p.first_name.trim().toLowerCase() === name);
  if (left.length === 1) return { kind: 'match', patient: left[0] };
  if (left.length > 1 && name === '') return { kind: 'askFirstName' };
  return { kind: 'notVerified' };
}

/** The scanning screen's clock: whole seconds left of 90, as m:ss. */
export function remainingText(elapsedSec: number): string {
  const left = Math.max(0, Math.ceil(KIOSK.maxDurationSec - elapsedSec));
  return `${Math.floor(left / 60)}:${String(left % 60).padStart(2, '0')}`;
}

export const scanPercent = (elapsedSec: number) => Math.min(100, (elapsedSec / KIOSK.maxDurationSec) * 100);

const READINESS_COLOURS: Record<string, string> = { green: '#22C55E', yellow: '#F59E0B', red: '#EF4444' };

export function readinessColour(color: unknown): string {
  return (typeof color === 'string' && READINESS_COLOURS[color.toLowerCase()]) || '#0A84FF';
}

/** The result's one line: the first non-empty of the kiosk message, the patient summary and the description. */
export function resultMessage(insights: Record<string, unknown> | null): string {
  for (const key of ['kioskMessage', 'patientsummarycard', 'description']) {
    const value = insights?.[key];
    if (typeof value === 'string' && value.trim() !== '') return value.trim();
  }
  return '';
}

/** The toast of a failed upload: the error's message, else its text, else the fixed sentence. */
export function uploadErrorText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  return KioskTexts.uploadFailed;
}
