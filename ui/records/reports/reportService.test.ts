import { describe, expect, it, vi } from 'vitest';
import type { JsonBodyType } from 'msw';
import { recordingCloud, type SeenRequest } from '../../frame/testing/recordingCloud';
import type { ScanSubmission } from '../../signal';
import { createReportService, pickReport } from './reportService';
import { readLenientNumber } from './lenientNumber';
import type { HeartRateSession } from './reportRecords';

const cloud = recordingCloud();
const { v1, v2 } = cloud;
const upload = vi.fn(async () => undefined);
const reports = createReportService(v1, v2, upload);

const V2 = 'http://api.test/v2/reports';

describe('getReportsPage query', () => {
  it.each<[string, Parameters<typeof reports.getReportsPage>[0], string]>([
    ['only the organization', {}, `${V2}?organizationId=7`],
    ['limit, offset 0 left out', { limit: 25, offset: 0 }, `${V2}?organizationId=7&limit=25`],
    ['offset when not 0', { limit: 25, offset: 50 }, `${V2}?organizationId=7&limit=25&offset=50`],
    ['mine false left out', { mine: false, patientId: null, clinicianId: undefined }, `${V2}?organizationId=7`],
    ['mine true', { mine: true }, `${V2}?organizationId=7&mine=true`],
    ['ids, search and sort', { patientId: 3, clinicianId: 0, search: 'ada', sort: 'score_low' }, `${V2}?organizationId=7&patientId=3&clinicianId=0&search=ada&sort=score_low`],
    ['empty search and null sort left out', { search: '', sort: null }, `${V2}?organizationId=7`],
    [
      'range in UTC',
      { from: new Date(Date.UTC(2026, 3, 1, 7, 0, 0)), to: new Date(Date.UTC(2026, 3, 2, 6, 59, 59, 999)) },
      `${V2}?organizationId=7&from=2026-04-01T07%3A00%3A00.000Z&to=2026-04-02T06%3A59%3A59.999Z`,
    ],
  ])('%s', async (_name, query, url) => {
    cloud.answer = { items: [], total: 0, moreRemaining: false };
    expect(await reports.getReportsPage(query, 7)).toEqual({ items: [], total: 0, moreRemaining: false });
    expect(cloud.seen).toEqual([{ method: 'GET', url, body: '' }]);
  });
});

describe('requests', () => {
  it.each<[string, () => Promise<unknown>, JsonBodyType, SeenRequest, unknown]>([
    ['getReportFilters', () => reports.getReportFilters(7), { patients: [], clinicians: [] }, { method: 'GET', url: 'http://api.test/v2/reports/filters?organizationId=7', body: '' }, { patients: [], clinicians: [] }],
    ['submitFeedback', () => reports.submitFeedback(12, 'great', 7), { ok: true }, { method: 'POST', url: 'http://api.test/api/patient/report/12/feedback?orgId=7', body: '{"feedback":"great"}' }, undefined],
    ['send to patient', () => reports.sendPdfReportByEmail(12, 7, { recipientType: 'patient' }), { sentTo: 'p@x.org' }, { method: 'POST', url: 'http://api.test/api/auth/send-pdf-report/12?orgId=7', body: '{"recipientType":"patient"}' }, { sentTo: 'p@x.org' }],
    ['send to clinician', () => reports.sendPdfReportByEmail(12, 7, { recipientType: 'clinician', email: 'c@x.org' }), { sentTo: 'c@x.org' }, { method: 'POST', url: 'http://api.test/api/auth/send-pdf-report/12?orgId=7', body: '{"recipientType":"clinician","email":"c@x.org"}' }, { sentTo: 'c@x.org' }],
  ])('%s', async (_name, run, served, request, result) => {
    cloud.answer = served;
    expect(await run()).toEqual(result);
    expect(cloud.seen).toEqual([request]);
  });

  it('submitScan answers with the session before the image upload ends', async () => {
    let finishUpload = () => {};
    upload.mockImplementationOnce(() => new Promise<undefined>((resolve) => (finishUpload = () => resolve(undefined))));
    cloud.answer = { id: 44, aiInsights: { vyqScore: 81 } };
    const submission = { scanDate: '2026-05-01T10:00:00.000Z', device_model: 'Now' } as unknown as ScanSubmission;
    await expect(reports.submitScan(9, submission, 7)).resolves.toEqual({ id: 44, aiInsights: { vyqScore: 81 } });
    expect(cloud.seen).toEqual([{ method: 'POST', url: 'http://api.test/api/heart-rate-sessions/patient/9?orgId=7', body: JSON.stringify(submission) }]);
    expect(upload).toHaveBeenCalledWith({ id: 44, aiInsights: { vyqScore: 81 } }, 7, v1);
    finishUpload();
  });

  it('getReportById reads the session of the report', async () => {
    cloud.answer = { id: 5, reports: [{ id: 12 }], aiInsights: { vyqScore: 1 } };
    const report = await reports.getReportById(12, 7);
    expect(cloud.seen).toEqual([{ method: 'GET', url: 'http://api.test/api/heart-rate-sessions/data-analysis/report/12?orgId=7', body: '' }]);
    expect(report).toMatchObject({ id: 12, aiInsights: { vyqScore: 1 }, ai_insights: { vyqScore: 1 } });
    expect(report.heart_rate_session).toEqual(cloud.answer);
  });

  it('getReportById fails on a session without reports', async () => {
    cloud.answer = { id: 5, reports: [] };
    await expect(reports.getReportById(12, 7)).rejects.toThrow('Report 12 not found in analysis response');
  });
});

describe('pickReport', () => {
  const A = { a: 1 };
  const B = { b: 2 };
  const C = { c: 3 };
  const D = { d: 4 };

  it('takes the matching report, else the first', () => {
    const session: HeartRateSession = { id: 50, reports: [{ id: 1 }, { id: 2 }] };
    expect(pickReport(session, 2).id).toBe(2);
    expect(pickReport(session, '2').id).toBe(2);
    expect(pickReport(session, 50).id).toBe(1);
  });

  it.each<[string, HeartRateSession, unknown, unknown]>([
    ['all four', { aiInsights: A, ai_insights: B, reports: [{ id: 1, aiInsights: C, ai_insights: D }] }, A, B],
    ['session camelCase only', { aiInsights: A, reports: [{ id: 1, aiInsights: C, ai_insights: D }] }, A, A],
    ['session snake_case only', { ai_insights: B, reports: [{ id: 1, aiInsights: C, ai_insights: D }] }, B, B],
    ['report only', { ai_insights: null, reports: [{ id: 1, aiInsights: C, ai_insights: D }] }, C, D],
    ['report snake_case only', { reports: [{ id: 1, ai_insights: D }] }, D, D],
    ['none', { reports: [{ id: 1 }] }, undefined, undefined],
  ])('analysis precedence: %s', (_name, session, camel, snake) => {
    const report = pickReport(session, 1);
    expect(report.aiInsights).toEqual(camel);
    expect(report.ai_insights).toEqual(snake);
    expect(report.heart_rate_session).toBe(session);
  });
});

describe('readLenientNumber', () => {
  it.each<[unknown, number | undefined]>([
    [12, 12],
    [0, 0],
    [-3.5, -3.5],
    [' 12.5 ', 12.5],
    ['72', 72],
    ['', undefined],
    ['  ', undefined],
    ['abc', undefined],
    ['12abc', undefined],
    [Infinity, undefined],
    [Number.NaN, undefined],
    ['Infinity', undefined],
    [null, undefined],
    [undefined, undefined],
    [true, undefined],
    [{}, undefined],
  ])('%j gives %j', (value, expected) => {
    expect(readLenientNumber(value)).toBe(expected);
  });
});
