// Stores the score picture as the new report's image, in the background after a scan upload.
import { apiV1, type Api } from '../../frame/api/apiClient';
import { renderScoreImage } from './renderScoreImage';
import { readLenientNumber } from '../reports/lenientNumber';

export const SCORE_IMAGE_PATH = '/auth/upload-report-image';

/** The part of a heart-rate session answer the upload reads. */
export interface ScoredSession {
  id?: string | number;
  aiInsights?: { vyqScore?: unknown } | null;
}

export interface ScoreImageBody {
  imageBase64: string;
  id: string | number | undefined;
}

/** The service expects the text after "data:image/png;base64", comma included. */
export function imageBase64Of(dataUrl: string): string {
  return dataUrl.replace('data:image/png;base64', '');
}

/**
 * The analysis's score: a finite number, or numeric text; 0 when absent or unreadable,
 * as everywhere else the analysis is read.
 */
function scoreOf(session: ScoredSession): number {
  if (!session.aiInsights) throw new Error('the answer has no aiInsights');
  return readLenientNumber(session.aiInsights.vyqScore) ?? 0;
}

/**
 * Renders and posts the picture. Never rejects: every failure ends in one console line,
 * and the scan's own result is unaffected.
 */
export async function uploadScoreImage(session: ScoredSession, orgId: string | number, api: Pick<Api, 'post'> = apiV1): Promise<void> {
  try {
    const dataUrl = await renderScoreImage(scoreOf(session));
    const body: ScoreImageBody = { imageBase64: imageBase64Of(dataUrl), id: session.id };
    await api.post(SCORE_IMAGE_PATH, body, { orgId });
  } catch (error) {
    console.error('Failed to generate/upload report image', error);
  }
}
