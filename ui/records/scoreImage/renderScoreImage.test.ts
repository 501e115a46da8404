import { describe, expect, it, vi } from 'vitest';
import { imageFillLevel, renderScoreImage } from './renderScoreImage';

describe('renderScoreImage', () => {
  it.each([
    [0, 0],
    [-3, 0],
    [Number.NaN, 0],
    [72, 72],
    [120, 100],
  ])('fills %s to %s %%', (score, level) => {
    expect(imageFillLevel(score)).toBe(level);
  });

  it('logs, fails and leaves nothing behind when the page cannot draw', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    await expect(renderScoreImage(50)).rejects.toThrow();
    expect(error).toHaveBeenCalledWith('Error generating battery image:', expect.any(Error));
    expect(document.querySelector('canvas')).toBeNull();
  });
});
