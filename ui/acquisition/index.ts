// Public surface of the ECG signal chain for the scanning pages and the report strip.
export { RozevAzuriro, STOPPED_BY_USER, setSectionTimer } from './engine/rozevAzuriro';
export type { BadRegion, Contact, EcgDisplay, EngineOptions, LiveUpdate, Phase } from './engine/types';
export type { SectionTimer } from './engine/sectionTimer';
export { decodeSensorPacket } from './packets/decode';
export { PeakStream } from './detection/peakStream';
export { DisplayBandpass, DISPLAY_GAIN } from './filters/displayBandpass';
export { buildFinalScanResult, type FinalScanResult, type EcgWaveform } from './hrv/finalScanResult';
export type { RrHistogram } from './hrv/geometric';
export { buildScanSubmission, deviceModelFor, type ScanSubmission, type ScanSubmissionInput, type DeviceModel } from './hrv/scanSubmission';
export { LiveEcgSweep, type LiveEcgSweepProps } from './sweep/LiveEcgSweep';
export { EmptyState } from './sweep/EmptyState';
export { EcgPerfProfiler } from './profiler/ecgPerfProfiler';
export { DemoEcgGenerator } from './demo/demoEcgGenerator';
export { DemoEcgSimulator } from './demo/demoEcgSimulator';
export { ScanDurationRule, BluetoothDevicesDialog } from './devices';
export { DeviceArt, type DeviceArtProps } from './devices/DeviceArt';
