// The shared record providers, for harnesses that render a page over their own services.
export { ClinicServicesProvider, type ClinicServices } from './ClinicServices';
export { RecordServicesProvider, type RecordServices } from './RecordServices';
