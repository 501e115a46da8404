// The patient folder's pieces for other rooms' harnesses: the overview card and its score levels.
export { PatientOverview } from './PatientOverview';
export { scoreLevel, type PatientScoreLevel } from './scoreLevel';
