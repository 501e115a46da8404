// The reports page's cards on a 390 × 844 touch phone: a short first page pulls the next at
// once, and a page overlapping the held ones shows no card twice.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { DEFAULT_ORIGINS, startCloud, type Cloud } from '../../../standins/cloud/server.mjs';
import { callerToken } from '../../../standins/cloud/testCaller';
import { clinicSeed } from '../../../standins/cloud/seeds/clinics.mjs';
import { until } from '../../lib/velmora';
import { pull, recordPages } from './recordPages';

const pages = recordPages();
let cloud: Cloud;

beforeAll(async () => {
  // Every report page of this cloud holds at most 2 reports.
  cloud = await startCloud({ projectId: 'demo-velmora', seed: { ...clinicSeed(), config: [{ id: 1, reportsPageCap: 2 }] }, origins: [...DEFAULT_ORIGINS, new URL(pages.url).origin] });
});
afterAll(async () => {
  await cloud?.close();
});
const DAY = 86_400_000;

type Pages = Record<string, { items: unknown[]; total: number; moreRemaining: boolean }>;

const report = (id: number) => ({
  id,
  created_at: new Date(Date.UTC(2026, 11, 1) - id * DAY).toISOString(),
  vyq_score: 60 + (id % 30),
  mode: 'now',
  user_id: 1,
  patient: { id: 100 + id, first_name: 'Pat', last_name: `No${id}`, dob: '1980-02-03T00:00:00.000Z' },
});
const reports = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => report(from + i));

/** The page over `answers` in the page itself, or over the cloud stand-in. */
async function open(answers: Pages | 'cloud'): Promise<Page> {
  const page = await pages.browser.newPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const cloudAt = answers === 'cloud' ? { base: cloud.url, token: callerToken('ann@clinic.test') } : null;
  await page.addInitScript(
    ([given, at]) => {
      const w = window as unknown as { __velmoraOs: unknown; __reportPages: unknown; __cloud: unknown };
      w.__velmoraOs = { platform: 'android' };
      if (at) w.__cloud = at;
      else w.__reportPages = given;
    },
    [answers === 'cloud' ? null : answers, cloudAt] as const,
  );
  await page.goto(`${pages.url}?scene=reports`);
  await page.waitForSelector('.report-card');
  return page;
}

const offsets = (page: Page) => page.evaluate(() => (window as unknown as { __reportQueries: { offset?: number }[] }).__reportQueries.map((q) => q.offset ?? 0));

/** Every card id the virtual list draws while it is scrolled from top to bottom. */
async function cardIdsByScrolling(page: Page): Promise<{ ids: number[]; twiceAtOnce: boolean }> {
  return page.evaluate(async () => {
    const scroller = document.querySelector<HTMLElement>('[data-testid="report-grid"]')!;
    const seen = new Map<number, number>();
    let twiceAtOnce = false;
    for (let top = 0; ; top += 300) {
      scroller.scrollTop = top;
      scroller.dispatchEvent(new Event('scroll'));
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const drawn = [...document.querySelectorAll<HTMLElement>('.report-card')].map((c) => ({ id: Number(c.dataset.reportId), top: c.getBoundingClientRect().top + scroller.scrollTop }));
      if (new Set(drawn.map((d) => d.id)).size !== drawn.length) twiceAtOnce = true;
      for (const d of drawn) {
        const at = seen.get(d.id);
        if (at !== undefined && Math.abs(at - d.top) > 1) twiceAtOnce = true;
        seen.set(d.id, d.top);
      }
      if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1) break;
    }
    return { ids: [...seen.keys()].sort((a, b) => a - b), twiceAtOnce };
  });
}

describe('report cards in Chromium', () => {
  it('a first page capped at 2 cards pulls the next page at once, without a scroll', async () => {
    const page = await open('cloud');
    const asked = () => cloud.log.filter((e) => e.method === 'GET' && e.path === '/v2/reports').map((e) => e.query);
    await expect.poll(() => asked().length, { timeout: 10_000 }).toBeGreaterThanOrEqual(2);
    const [first, second] = asked();
    expect(first).toEqual({ organizationId: '1', limit: '32' });
    expect(second).toEqual({ organizationId: '1', limit: '32', offset: '2' });
    await expect.poll(() => page.locator('.report-card').count(), { timeout: 10_000 }).toBeGreaterThanOrEqual(4);
    await page.close();
  });

  it('a pull of 76 px asks nothing, 78 px asks once; a pull on the scrolled list asks nothing', async () => {
    const from = cloud.log.length;
    const page = await open('cloud');
    const touch = await page.context().newCDPSession(page);
    const lists = () => cloud.log.slice(from).filter((e) => e.method === 'GET' && e.path === '/v2/reports');
    const asked = () => lists().length;
    // The first pages fill the screen, then the list rests.
    let settled = -1;
    await until(
      async () => {
        const before = asked();
        await page.waitForTimeout(700);
        settled = asked();
        return before === settled && settled >= 2;
      },
      (quiet) => quiet,
      20_000,
    );
    // A refresh asks for the first page again (no offset); the next pages that fill the screen
    // after it may follow before a poll looks, so only the refreshes are counted.
    const refreshes = () => lists().filter((e) => !e.query.offset).length;
    const firstPages = refreshes();
    await pull(touch, 200, 450, 76);
    await page.waitForTimeout(700);
    expect(asked()).toBe(settled);
    await pull(touch, 200, 450, 78);
    await expect.poll(refreshes, { timeout: 10_000 }).toBe(firstPages + 1);
    expect(lists().filter((e) => !e.query.offset).at(-1)?.query).toEqual({ organizationId: '1', limit: '32' });

    // The list itself scrolled down: the same pull only moves the list.
    await page.waitForTimeout(700);
    await page.evaluate(() => {
      document.querySelector<HTMLElement>('[data-testid="report-grid"]')!.scrollTop = 300;
    });
    await pull(touch, 200, 450, 150);
    await page.waitForTimeout(700);
    expect(await page.evaluate(() => document.querySelector<HTMLElement>('[data-testid="report-grid"]')!.scrollTop)).toBeGreaterThan(0);
    // Next pages may follow the scroll; a refresh (no offset) may not.
    expect(lists().filter((e) => !e.query.offset)).toHaveLength(2);
    await page.close();
  });

  it('a next page that repeats held reports adds only the new ones', async () => {
    const page = await open({
      '0': { items: reports(1, 32), total: 61, moreRemaining: true },
      // The list moved between the two requests: 30, 31 and 32 come again.
      '32': { items: reports(30, 61), total: 61, moreRemaining: false },
    });
    await page.evaluate(() => {
      const scroller = document.querySelector<HTMLElement>('[data-testid="report-grid"]')!;
      scroller.scrollTop = scroller.scrollHeight;
    });
    await expect.poll(() => offsets(page), { timeout: 10_000 }).toEqual([0, 32]);
    await expect.poll(() => page.locator('.records-count').first().textContent(), { timeout: 10_000 }).toBe('Showing 61 of 61 reports');
    const { ids, twiceAtOnce } = await cardIdsByScrolling(page);
    expect(ids).toEqual(reports(1, 61).map((r) => r.id));
    expect(twiceAtOnce).toBe(false);
    await page.close();
  });
});
