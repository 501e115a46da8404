// Public surface of the kiosk station.
export { KioskPage, type KioskPageProps } from './KioskPage';
export { StaffExitDialog } from './StaffExitDialog';
