import { renderScoreImage } from './renderScoreImage';
import { durationText } from './durationText';

export { renderScoreImage, imageFillLevel, PANEL, IMAGE_SCALE } from './renderScoreImage';
export { uploadScoreImage, imageBase64Of, SCORE_IMAGE_PATH, type ScoredSession, type ScoreImageBody } from './uploadScoreImage';
export { durationText } from './durationText';
export { imageBandFor, type ImageBand } from './scoreImageBands';

export const ScoreBatteryImage = { render: renderScoreImage, durationText } as const;
