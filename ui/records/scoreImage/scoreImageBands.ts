// The score image's bands: the readiness thresholds, each with its own glow colour.
import { scoreBandFor } from '../../frame/kit/gauge/scoreBand';

export interface ImageBand {
  color: string;
  glow: [number, number, number];
  label: string;
}

const GLOWS: Record<string, [number, number, number]> = {
  Ready: [34, 197, 94],
  Caution: [234, 179, 8],
  'Support Needed': [249, 115, 22],
  Recover: [239, 68, 68],
};

export function imageBandFor(score: number): ImageBand {
  const band = scoreBandFor(score);
  return { color: band.color, glow: GLOWS[band.label] ?? GLOWS.Recover, label: band.label };
}
