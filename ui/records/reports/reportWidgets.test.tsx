import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { ReportCard } from './ReportCard';
import { DateRangePicker } from './DateRangePicker';
import { customRange, rangeText, type DateRange } from './dateRange';
import { cardScore, modeOf, patientName } from './reportDisplay';
import { ReportsTable, sortAfterClick } from './ReportsTable';
import { suggestFor, suggestionLabels } from './nameSuggestions';
import type { Report } from './reportRecords';

afterEach(cleanup);

describe('the card score', () => {
  it.each<[string, Partial<Report>, number]>([
    ['vyq_score wins', { vyq_score: 64, ai_analysis: '{"vyqScore": 90}' }, 64],
    ['null takes the analysis', { vyq_score: null, ai_analysis: '{"vyqScore": 90}' }, 90],
    ['numeric text in the analysis', { vyq_score: null, ai_analysis: '{"vyqScore": "72"}' }, 72],
    ['unparsable analysis gives 0', { vyq_score: null, ai_analysis: '{oops' }, 0],
    ['no analysis gives 0', { vyq_score: null, ai_analysis: null }, 0],
  ])('%s', (_name, fields, score) => {
    expect(cardScore({ id: 1, ...fields })).toBe(score);
  });

  it('mode falls back to the session; names leave out empty parts', () => {
    expect(modeOf({ id: 1, heart_rate_session: { mode: 'kiosk' } })).toBe('kiosk');
    expect(modeOf({ id: 1, mode: 'core', heart_rate_session: { mode: 'kiosk' } })).toBe('core');
    expect(patientName({ id: 1, patient: { first_name: '  ', last_name: ' Young ' } })).toBe('Young');
    expect(patientName({ id: 1, patient: null })).toBe('Patient not available');
  });
});

describe('ReportCard', () => {
  it('shows the age at the scan, the id, the band and the clinician; options do not open the report', () => {
    const onClick = vi.fn();
    const onOptions = vi.fn();
    const report: Report = {
      id: 42,
      vyq_score: null,
      ai_analysis: '{"vyqScore": 81}',
      created_at: new Date(new Date().getFullYear(), 2, 4, 9, 5).toISOString(),
      patient: { first_name: '', last_name: 'Young', dob: '1990-05-01T00:00:00.000Z' },
      heart_rate_session: { mode: 'now' },
    };
    render(<ReportCard report={report} clinicianName="Ann Lee" onClick={onClick} onOptionsClick={onOptions} />);
    expect(screen.getByText('Young')).toBeInTheDocument();
    expect(screen.getByText(/yrs · R-42/)).toBeInTheDocument();
    expect(screen.getByText('81% · Ready')).toBeInTheDocument();
    expect(screen.getByText('Now')).toBeInTheDocument();
    expect(screen.getByText(/^Ann Lee · Mar 4, 9:05/)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Report options' }));
    expect(onOptions).toHaveBeenCalledTimes(1);
    expect(onClick).not.toHaveBeenCalled();
  });

  it('a list without report options (a patient history) shows no options button', () => {
    render(<ReportCard report={{ id: 7, vyq_score: 60 }} />);
    expect(screen.getByText(/R-7/)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Report options' })).toBeNull();
  });
});

describe('table sort clicks', () => {
  it.each<[string, number | null, string | null]>([
    ['score', 1, 'score_low'],
    ['score', -1, 'score_high'],
    ['score', 0, null],
    ['score', null, null],
    ['report', 1, 'oldest'],
    ['report', -1, 'recent'],
    ['patient', 1, 'patient_az'],
    ['patient', -1, 'patient_za'],
  ])('%s %s → %s', (field, order, sort) => {
    expect(sortAfterClick(field, order)).toBe(sort);
  });
});

describe('table paging', () => {
  it('the rows-per-page panel carries the theme class, the page report reads "first–last of total"', async () => {
    const onPage = vi.fn();
    const rows: Report[] = Array.from({ length: 25 }, (_, i) => ({ id: i + 1, created_at: '2026-05-01T10:00:00.000Z', vyq_score: 50 }));
    render(
      <ReportsTable reports={rows} total={150} first={0} rows={25} loading={false} emptyMessage="" clinicianNames={{}} sortBy={null} onPage={onPage} onSortChange={() => undefined} onRowClick={() => undefined} />,
    );
    expect(screen.getByText('1–25 of 150')).toBeInTheDocument();
    fireEvent.click(screen.getByLabelText('Rows per page').closest('.p-dropdown')!);
    const panel = await vi.waitFor(() => {
      const found = document.querySelector('.reports-dark-table-rows-panel');
      if (!found) throw new Error('no rows panel');
      return found as HTMLElement;
    }, { timeout: 10_000 });
    fireEvent.click(within(panel).getByText('50'));
    expect(onPage).toHaveBeenCalledWith(0, 50);
  });
});

describe('name suggestions', () => {
  const labels = suggestionLabels([
    { id: 1, first_name: 'Adam', last_name: 'Smith' },
    { id: 2, first_name: 'Adam', last_name: 'Smith' },
    { id: 3, first_name: ' adele', last_name: 'Brown ' },
    { id: 4, first_name: '', last_name: 'Young' },
  ]);
  it('trimmed, without duplicates, in locale order; nothing below 3 characters', () => {
    expect(labels).toEqual(['Adam Smith', 'adele Brown', 'Young']);
    expect(suggestFor(labels, 'ad')).toEqual([]);
    expect(suggestFor(labels, 'ADA')).toEqual(['Adam Smith']);
    expect(suggestFor(labels, 'own')).toEqual(['adele Brown']);
  });
});

describe('date range', () => {
  const now = new Date(2026, 5, 15);
  it.each<[string, DateRange | null, string]>([
    ['none', null, 'Select dates'],
    ['one day', customRange(new Date(2026, 2, 4), new Date(2026, 2, 4)), 'Mar 4'],
    ['two days', customRange(new Date(2026, 2, 4), new Date(2026, 2, 9)), 'Mar 4 – Mar 9'],
    ['last year at one end', customRange(new Date(2025, 11, 30), new Date(2026, 0, 2)), 'Dec 30, 2025 – Jan 2, 2026'],
  ])('%s', (_name, range, text) => {
    expect(rangeText(range, now, 'en-US')).toBe(text);
  });

  it('orders the ends and covers whole days', () => {
    const range = customRange(new Date(2026, 2, 9, 15), new Date(2026, 2, 4, 8));
    expect(range).toEqual({ key: 'custom', from: new Date(2026, 2, 4, 0, 0, 0, 0), to: new Date(2026, 2, 9, 23, 59, 59, 999) });
  });

  it('the control: a clear button with a range; opening copies the range; Apply reports it', () => {
    const onChange = vi.fn();
    const range = customRange(new Date(2026, 2, 4), new Date(2026, 2, 9));
    render(<DateRangePicker range={range} onChange={onChange} />);
    fireEvent.click(screen.getByRole('button', { name: 'Clear dates' }));
    expect(onChange).toHaveBeenLastCalledWith(null);
    fireEvent.click(screen.getByRole('button', { expanded: false }));
    expect(screen.getByRole('dialog', { name: 'Date range' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Apply range' }));
    expect(onChange).toHaveBeenLastCalledWith(range);
    expect(screen.queryByRole('dialog', { name: 'Date range' })).toBeNull();
  });

  it('a press outside closes the pop-over without applying', () => {
    const onChange = vi.fn();
    render(<DateRangePicker range={null} onChange={onChange} />);
    expect(screen.queryByRole('button', { name: 'Clear dates' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Select dates/ }));
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('dialog', { name: 'Date range' })).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });
});
