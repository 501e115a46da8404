// Public surface of the scanning pages.
export { SuperMonitorPage } from './SuperMonitorPage';
