// The domain records the store, the services and the pages pass around.
export { type User, emptyUser, buildUser } from './user';
export { type Organization, type OrganizationRole, emptyOrganization, buildOrganization } from './organization';
export {
  type Patient,
  type Gender,
  type StoredPatient,
  emptyPatient,
  buildPatient,
  dobFromWire,
  dobToWire,
  localDay,
  storedPatient,
  patientFromStored,
} from './patient';
export { type ServerRecord, isEmptyAnswer } from './serverRecord';
export { type HrSessionDuration, ScanDurationRule, canUseCoreScan, effectiveScanDuration } from './scanDurationRule';
