// The JSON body of a scan upload, built from a finished result.
import type { EcgWaveform, FinalScanResult } from './finalScanResult';
import type { RrHistogram } from './geometric';

export type DeviceModel = 'Now' | 'Core';

export type ScanSubmission = Omit<FinalScanResult, 'scanDate' | 'ecgWaveform' | 'rrHistogram'> & {
  scanDate: string;
  ecgWaveform: EcgWaveform;
  rrHistogram: RrHistogram;
  device_name: string;
  device_model: DeviceModel;
  end_time: string;
  description?: string;
  tags: string[];
  kioskMode?: true;
};

export interface ScanSubmissionInput {
  result: FinalScanResult;
  deviceName: string;
  deviceModel: DeviceModel;
  /** The moment the body is built. */
  now: Date;
  description?: string;
  tags?: readonly string[];
  kioskMode?: boolean;
}

/** "Now" for a 90-second scan, otherwise "Core". */
export function deviceModelFor(scanDurationSec: number): DeviceModel {
  return scanDurationSec === 90 ? 'Now' : 'Core';
}

export function buildScanSubmission(input: ScanSubmissionInput): ScanSubmission {
  const { result } = input;
  const body: ScanSubmission = {
    ...result,
    scanDate: result.scanDate.toISOString(),
    ecgWaveform: { ...result.ecgWaveform, samples: result.ecgWaveform.samples.slice() },
    rrHistogram: { ...result.rrHistogram, binEdges: [...result.rrHistogram.binEdges], counts: [...result.rrHistogram.counts] },
    device_name: input.deviceName,
    device_model: input.deviceModel,
    end_time: input.now.toISOString(),
    tags: input.tags ? [...input.tags] : [],
  };
  const description = input.description?.trim();
  if (description) body.description = description;
  if (input.kioskMode) body.kioskMode = true;
  return body;
}
