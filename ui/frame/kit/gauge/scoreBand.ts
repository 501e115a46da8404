// The four readiness bands of a 0-100 score, bounds inclusive at the bottom.

export interface ScoreBand {
  color: string;
  glow: string;
  label: string;
  description: string;
}

const READY: ScoreBand = { color: '#22C55E', glow: '#22C55E', label: 'Ready', description: 'Proceed with performance, training, or therapy.' };
const CAUTION: ScoreBand = { color: '#EAB308', glow: '#EAB308', label: 'Caution', description: 'Support recovery and adjust intensity.' };
const SUPPORT: ScoreBand = {
  color: '#F97316',
  glow: '#F97316',
  label: 'Support Needed',
  description: 'Prioritize restorative or therapeutic interventions.',
};
const RECOVER: ScoreBand = {
  color: '#EF4444',
  glow: '#EF4444',
  label: 'Recover',
  description: 'Reduce load and focus on clinical or recovery strategies.',
};
const ERROR: ScoreBand = { color: '#EF4444', glow: '#EF4444', label: 'Error', description: '' };

export const SCORE_BANDS = { ready: READY, caution: CAUTION, supportNeeded: SUPPORT, recover: RECOVER, error: ERROR } as const;

/** A score that is not a number falls below every bound. */
export function scoreBandFor(score: number, error = false): ScoreBand {
  if (error) return ERROR;
  if (score >= 80) return READY;
  if (score >= 60) return CAUTION;
  if (score >= 30) return SUPPORT;
  return RECOVER;
}
