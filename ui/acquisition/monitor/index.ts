// Public surface of the scanning pages.
export { SuperMonitorPage } from './SuperMonitorPage';
export { MonitorPage } from './MonitorPage';
export { ScanOverlay, OVERLAY_STAGES, type OverlayStage, type ScanOverlayProps } from './ScanOverlay';
