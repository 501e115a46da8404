import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { PullToRefresh } from './PullToRefresh';
import { ActionSheet } from './ActionSheet';
import { dataTableTheme } from './DataTableTheme';
import { pullDistance } from './pullGesture';

afterEach(cleanup);

function pull(element: HTMLElement, travel: number, target: HTMLElement = element) {
  fireEvent.touchStart(target, { touches: [{ clientY: 100 }] });
  fireEvent.touchMove(target, { touches: [{ clientY: 100 + travel }] });
  fireEvent.touchEnd(target, { touches: [] });
}

const offset = () => screen.getByTestId('ptr-content').style.transform;

function mount(onRefresh: () => Promise<unknown>, inner = false) {
  render(
    <PullToRefresh onRefresh={onRefresh} platform="android">
      <div>
        {inner ? (
          <div data-testid="inner" style={{ overflowY: 'auto', height: 50 }}>
            <span data-testid="inner-item">row</span>
          </div>
        ) : (
          <span data-testid="item">row</span>
        )}
      </div>
    </PullToRefresh>,
  );
  return screen.getByTestId('ptr-content');
}

describe('PullToRefresh', () => {
  it.each([
    [76, 0],
    [78, 1],
  ])('a pull of %i px of finger travel refreshes %i times', async (travel, calls) => {
    const onRefresh = vi.fn(async () => undefined);
    const content = mount(onRefresh);
    await act(async () => pull(content, travel));
    expect(onRefresh).toHaveBeenCalledTimes(calls);
  });

  it('follows the finger with resistance and a cap', () => {
    expect(pullDistance(76)).toBeCloseTo(66.09, 2);
    expect(pullDistance(78)).toBeCloseTo(67.83, 2);
    expect(pullDistance(500)).toBe(95);
    expect(pullDistance(-40)).toBe(0);
  });

  it('pulling up never moves the content', () => {
    const content = mount(vi.fn(async () => undefined));
    fireEvent.touchStart(content, { touches: [{ clientY: 300 }] });
    fireEvent.touchMove(content, { touches: [{ clientY: 200 }] });
    expect(offset()).toBe('translateY(0px)');
  });

  it('holds at 67 px while refreshing, ignores a second gesture, then returns to 0 after a failure', async () => {
    let fail: (error: Error) => void = () => {};
    const onRefresh = vi.fn(() => new Promise((_resolve, reject) => (fail = reject)));
    const content = mount(onRefresh);
    await act(async () => pull(content, 120));
    expect(offset()).toBe('translateY(67px)');
    expect(screen.getByRole('progressbar', { name: 'Refreshing' })).toBeInTheDocument();
    await act(async () => pull(content, 120));
    expect(onRefresh).toHaveBeenCalledTimes(1);
    await act(async () => fail(new Error('offline')));
    expect(offset()).toBe('translateY(0px)');
    await act(async () => pull(content, 120));
    expect(onRefresh).toHaveBeenCalledTimes(2);
  });

  it('a touch that begins inside a scrolled inner list does nothing', async () => {
    const onRefresh = vi.fn(async () => undefined);
    const content = mount(onRefresh, true);
    const inner = screen.getByTestId('inner');
    inner.scrollTop = 30;
    await act(async () => pull(content, 150, screen.getByTestId('inner-item')));
    expect(onRefresh).not.toHaveBeenCalled();
    expect(offset()).toBe('translateY(0px)');
  });

  it('a scrolled container blocks the touch', async () => {
    const onRefresh = vi.fn(async () => undefined);
    const content = mount(onRefresh);
    content.scrollTop = 10;
    await act(async () => pull(content, 150));
    expect(onRefresh).not.toHaveBeenCalled();
  });

  it('on a desktop platform renders the content alone', () => {
    const { container } = render(
      <PullToRefresh onRefresh={vi.fn()} platform="linux">
        <span>row</span>
      </PullToRefresh>,
    );
    expect(container.innerHTML).toBe('<span>row</span>');
  });
});

describe('ActionSheet', () => {
  it('calls the command, then onHide; separators are lines; destructive items are red', async () => {
    const command = vi.fn();
    const onHide = vi.fn();
    render(
      <ActionSheet
        visible
        onHide={onHide}
        items={[{ label: 'Edit', icon: 'pi pi-pencil', command }, { separator: true }, { label: 'Delete', destructive: true }]}
      />,
    );
    expect(screen.getByText('Options')).toBeInTheDocument();
    expect(screen.getByText('Delete').closest('button')).toHaveClass('action-sheet-destructive');
    expect(document.querySelectorAll('hr.action-sheet-separator')).toHaveLength(1);
    fireEvent.click(screen.getByText('Edit'));
    expect(command).toHaveBeenCalledTimes(1);
    expect(onHide).toHaveBeenCalledTimes(1);
    expect(command.mock.invocationCallOrder[0]).toBeLessThan(onHide.mock.invocationCallOrder[0]);
  });
});

describe('dataTableTheme', () => {
  it('scopes every rule to the class and doubles it on the table for the header', () => {
    const css = dataTableTheme('reports-dark-table');
    const selectors = css.split('}').map((rule) => rule.split('{')[0].trim()).filter(Boolean);
    for (const selector of selectors) for (const part of selector.split(',')) expect(part.trim()).toMatch(/^\.reports-dark-table/);
    expect(css).toContain('.reports-dark-table.reports-dark-table .p-datatable-thead > tr > th {');
    expect(css).toContain('.reports-dark-table-rows-panel {');
  });
});
