// The monitor page's own texts.
export const MonitorTexts = {
  noPatient: 'Please select a patient',
  noMonitor: 'Connect a monitor before starting a scan.',
  stopped: 'Scan has been stopped, no results will be submitted',
  patientsFailed: 'Error Fetching Patients',
  sensorLost: 'Sensor disconnected during scan',
  keptTitle: 'Scan not uploaded',
  discardTitle: 'Discard this scan?',
  discardMessage: 'The scan that could not be uploaded will be lost.',
  replaceMessage: 'Starting a new scan discards the scan that could not be uploaded.',
  keptPatientGone: 'The patient chosen for this scan is no longer selected, so the scan was not uploaded. Send it again or discard it.',
  keptClinicGone: 'The clinic changed during the scan, so the scan was not uploaded. Send it again or discard it in that clinic.',
} as const;
