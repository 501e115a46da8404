// Public surface of the ECG signal chain, for the report strip and the scanning pages: pure
// computation on samples and packets, with no page and no service in it.
export { RozevAzuriro, STOPPED_BY_USER } from './engine/rozevAzuriro';
export type { BadRegion, Contact, EcgDisplay, EngineOptions, LiveUpdate, Phase } from './engine/types';
export { directSectionTimer, setSectionTimer, timeSection, type SectionTimer } from './engine/sectionTimer';
export { decodeSensorPacket } from './packets/decode';
export { PeakStream } from './detection/peakStream';
export { DisplayBandpass, DISPLAY_GAIN } from './filters/displayBandpass';
export { buildFinalScanResult, type FinalScanResult, type EcgWaveform } from './hrv/finalScanResult';
export type { RrHistogram } from './hrv/geometric';
export { buildScanSubmission, deviceModelFor, type ScanSubmission, type ScanSubmissionInput, type DeviceModel } from './hrv/scanSubmission';
export { DemoEcgGenerator } from './demo/demoEcgGenerator';
export { DemoEcgSimulator } from './demo/demoEcgSimulator';
export { roundHalfUp } from './rounding';
