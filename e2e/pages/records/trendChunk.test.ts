// The trend chart's chunk loads only once its card shows, and draws one marker per point.
import { describe, expect, it } from 'vitest';
import { recordPages } from './recordPages';

const pages = recordPages();

describe('score trend chunk', () => {
  it('is fetched when the trend card scrolls into view, not before', async () => {
    const page = await pages.browser.newPage({ viewport: { width: 1280, height: 800 } });
    const scripts: string[] = [];
    page.on('request', (request) => {
      if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
    });
    await page.goto(`${pages.url}?scene=trend`);
    await page.waitForSelector('text=VYQ Score Trend', { state: 'attached' });
    await page.waitForTimeout(500);
    const chartChunk = (list: string[]) => list.filter((p) => p.includes('ScoreTrendChart'));
    expect(chartChunk(scripts)).toEqual([]);

    await page.evaluate(() => document.querySelector('.patient-trend')!.scrollIntoView());
    await expect.poll(() => chartChunk(scripts).length, { timeout: 10_000 }).toBe(1);
    // Three scored reports within 30 days: three markers on the one series.
    await expect.poll(() => page.locator('.apexcharts-series-markers .apexcharts-marker').count(), { timeout: 10_000 }).toBe(3);
    // 0 to 100 in four intervals, each the value with "%" (the label's title repeats its text).
    expect(await page.locator('.apexcharts-yaxis-label tspan').allTextContents()).toEqual(['100%', '75%', '50%', '25%', '0%']);
    await page.close();
  });
});
