// The report cards in a virtual list: rows of as many cards as the width allows, 382 px each,
// ten rows beyond the visible ones rendered; reports the list's end to fetch the next page.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { TabBarSpacer, useKeyboard } from '../../frame/kit';
import { useNearEnd } from './useNearEnd';
import type { Report } from './reportRecords';

export const ROW_PX = 382;
const OVERSCAN_ROWS = 10;
export const NEXT_PAGE_WITHIN_PX = 764;

export function columnsFor(width: number): number {
  if (width >= 1536) return 4;
  if (width >= 1024) return 3;
  if (width >= 768) return 2;
  return 1;
}

export interface VirtualReportGridProps {
  reports: Report[];
  /** The width that decides the columns. */
  width: number;
  renderCard: (report: Report) => ReactNode;
  onNearEnd: () => void;
  /** Re-checks the end whenever these change. */
  watch: readonly unknown[];
  footer?: ReactNode;
}

export function VirtualReportGrid({ reports, width, renderCard, onNearEnd, watch, footer }: VirtualReportGridProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [height, setHeight] = useState(() => (typeof window === 'undefined' ? 800 : window.innerHeight));
  const keyboard = useKeyboard();
  const columns = columnsFor(width);
  const rowCount = Math.ceil(reports.length / columns);

  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const measure = () => setHeight(element.clientHeight || window.innerHeight);
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, []);

  useNearEnd(scroller, NEXT_PAGE_WITHIN_PX, onNearEnd, [reports.length, ...watch], true);

  const firstRow = Math.max(0, Math.floor(scrollTop / ROW_PX) - OVERSCAN_ROWS);
  const lastRow = Math.min(rowCount, Math.ceil((scrollTop + height) / ROW_PX) + OVERSCAN_ROWS);
  const rows: ReactNode[] = [];
  for (let row = firstRow; row < lastRow; row++) {
    const cards = reports.slice(row * columns, row * columns + columns);
    rows.push(
      <div
        key={row}
        className="report-grid-row"
        style={{ position: 'absolute', top: row * ROW_PX, left: 0, right: 0, height: ROW_PX, gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}
      >
        {cards.map((report) => (
          <div key={report.id}>{renderCard(report)}</div>
        ))}
      </div>,
    );
  }

  return (
    <div ref={scroller} className="report-grid-scroller" data-testid="report-grid" onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}>
      <div style={{ position: 'relative', height: rowCount * ROW_PX }}>{rows}</div>
      {footer}
      {keyboard.visible ? <div style={{ height: keyboard.height + 8 }} aria-hidden="true" /> : <TabBarSpacer />}
    </div>
  );
}
