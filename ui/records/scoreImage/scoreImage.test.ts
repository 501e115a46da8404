import { afterEach, describe, expect, it, vi } from 'vitest';

vi.mock('../../frame/api/apiClient', () => ({ apiV1: { post: vi.fn() } }));
vi.mock('./renderScoreImage', () => ({ renderScoreImage: vi.fn() }));

import { renderScoreImage } from './renderScoreImage';
import { imageBase64Of, uploadScoreImage } from './uploadScoreImage';
import { durationText } from './durationText';
import { imageBandFor } from './scoreImageBands';

const render = vi.mocked(renderScoreImage);

afterEach(() => vi.clearAllMocks());

describe('durationText', () => {
  it.each([
    [90, '01:30'],
    [240, '04:00'],
    [0, '00:00'],
    [59, '00:59'],
    [600, '10:00'],
  ])('%s s is %s', (seconds, text) => {
    expect(durationText(seconds)).toBe(text);
  });
});

describe('imageBandFor', () => {
  it('uses the readiness thresholds with the image glow colours', () => {
    expect(imageBandFor(80)).toEqual({ color: '#22C55E', glow: [34, 197, 94], label: 'Ready' });
    expect(imageBandFor(79.6)).toEqual({ color: '#EAB308', glow: [234, 179, 8], label: 'Caution' });
    expect(imageBandFor(30).label).toBe('Support Needed');
    expect(imageBandFor(-1)).toEqual({ color: '#EF4444', glow: [239, 68, 68], label: 'Recover' });
  });
});

describe('uploadScoreImage', () => {
  it('posts the data after the header, leading comma kept, with the session id and orgId', async () => {
    render.mockResolvedValue('data:image/png;base64,iVBORw0KGgo=');
    const post = vi.fn().mockResolvedValue(undefined);
    await uploadScoreImage({ id: 'hrs-7', aiInsights: { vyqScore: 79.6 } }, 'org-1', { post });
    expect(render).toHaveBeenCalledWith(79.6);
    expect(post).toHaveBeenCalledWith('/auth/upload-report-image', { imageBase64: ',iVBORw0KGgo=', id: 'hrs-7' }, { orgId: 'org-1' });
    expect(imageBase64Of('data:image/png;base64,AAAA')).toBe(',AAAA');
  });

  it('posts nothing without aiInsights and logs the failure', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const post = vi.fn();
    await uploadScoreImage({ id: 'hrs-8' }, 'org-1', { post });
    expect(post).not.toHaveBeenCalled();
    expect(render).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledWith('Failed to generate/upload report image', expect.any(Error));
  });

  it.each<[unknown]>([[undefined], [null], [''], ['n/a'], [Number.NaN]])('draws and posts 0 when the score is %j', async (vyqScore) => {
    render.mockResolvedValue('data:image/png;base64,AAAA');
    const post = vi.fn().mockResolvedValue(undefined);
    await uploadScoreImage({ id: 'hrs-9', aiInsights: { vyqScore } }, 'org-1', { post });
    expect(render).toHaveBeenCalledWith(0);
    expect(post).toHaveBeenCalledWith('/auth/upload-report-image', { imageBase64: ',AAAA', id: 'hrs-9' }, { orgId: 'org-1' });
  });

  it('swallows a failed request and a failed render after logging them', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    render.mockResolvedValue('data:image/png;base64,AAAA');
    const post = vi.fn().mockRejectedValue(new Error('500'));
    await expect(uploadScoreImage({ id: 1, aiInsights: { vyqScore: '64' } }, 9, { post })).resolves.toBeUndefined();
    expect(render).toHaveBeenCalledWith(64);
    render.mockRejectedValue(new Error('no canvas'));
    await expect(uploadScoreImage({ id: 1, aiInsights: { vyqScore: 64 } }, 9, { post })).resolves.toBeUndefined();
    expect(error).toHaveBeenCalledTimes(2);
    expect(error.mock.calls.every((call) => call[0] === 'Failed to generate/upload report image')).toBe(true);
  });
});
