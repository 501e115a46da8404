// A small overview answer for the dashboard's page tests.
import type { DashboardOverview } from './dashboardRecords';

const DAY = 86_400_000;

export function overviewFixture(now: number, scans = 12): DashboardOverview {
  const ago = (days: number) => new Date(now - days * DAY).toISOString();
  return {
    summary: {
      scans: { value: scans, previous: 10 },
      patients: { value: 9, previous: 0 },
      avgVyqScore: { value: 61.5, previous: 60 },
      avgScanSeconds: { value: 119.6, previous: 130 },
      clinicians: { value: 3, previous: null },
      returningPatientsPct: { value: 40, previous: 40 },
    },
    trend: [
      { start: ago(2), scans: 4, avgScore: 55 },
      { start: ago(1), scans: 0, avgScore: null },
      { start: ago(0), scans: 8, avgScore: 66 },
    ],
    range: { bucket: 'day' },
    mix: [
      { mode: 'core', scans: 6, share: 50, series: [2, 0, 4], avgScore: 60, avgSeconds: 300 },
      { mode: 'now', scans: 4, share: 33, series: [2, 0, 2], avgScore: null, avgSeconds: 90 },
      { mode: 'kiosk', scans: 2, share: 17, series: [0, 0, 2], avgScore: 70, avgSeconds: 65 },
    ],
    readiness: [
      { band: 'ready', scans: 5, share: 50 },
      { band: 'caution', scans: 0, share: 0 },
      { band: 'strained', scans: 5, share: 50 },
    ],
    operators: {
      operators: [
        { userId: 1, initials: 'AL', name: 'Ann Lee', scans: 5, avgScore: 61, strainedRate: 20 },
        { userId: 2, initials: 'BO', name: 'Ben Ortiz', scans: 3, avgScore: null, strainedRate: 0 },
        { userId: 3, initials: 'CJ', name: 'Cara Jones', scans: 1, avgScore: 40, strainedRate: 100 },
        { userId: 4, initials: 'DH', name: 'Dan Hill', scans: 1, avgScore: 72, strainedRate: 0 },
      ],
      kioskScans: 2,
    },
    recentScans: [
      { sessionId: 9, at: ago(0), patientId: 2, patientName: 'Adam Smith', operatorName: null, mode: 'kiosk', deviceName: 'JQX600-1', durationSeconds: 65, vyqScore: null, readiness: null },
    ],
    attention: [{ patientId: 2, patientName: 'Adam Smith', severity: 'caution', drop: 12, fromScore: 60, toScore: 48, lastSeenAt: ago(3) }],
    biologicalAge: { points: [], avgGap: 1.5, olderShare: 0, youngerShare: 0 },
    fleet: [
      { deviceId: 1, identifier: 'JQX600-1', registered: true, model: 'JQX600', scans: 2, allTimeScans: 40, lastSeenAt: ago(4.5) },
      { deviceId: 2, identifier: 'JQX600-2', registered: false, model: 'JQX600', scans: 0, allTimeScans: 0, lastSeenAt: null },
    ],
  };
}
