import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FeedbackProviders, ScreenStack, useScreenStack, type PushedScreen } from '../../frame/kit';
import { ScanOverlay, type OverlayStage } from './ScanOverlay';

vi.mock('../../records', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../records')>()),
  ReportDetails: ({ reportId, asScreen }: { reportId: number; asScreen?: boolean }) => (
    <output data-testid="details">{`${reportId}${asScreen ? ' screen' : ' dialog'}`}</output>
  ),
}));

afterEach(cleanup);

describe('ScanOverlay', () => {
  it.each<[OverlayStage, string, string]>([
    ['uploading', 'Uploading Data', 'Uploading'],
    ['analyzing', 'Analyzing Readiness', 'Analyzing'],
    ['completed', 'Readiness Complete', 'Completed'],
  ])('%s: title, bar and the lit chip', (stage, title, chip) => {
    render(<ScanOverlay stage={stage} score={70} reportId={9} />, { wrapper: FeedbackProviders });
    expect(screen.getByRole('dialog', { name: title })).toBeTruthy();
    expect(document.querySelector('[aria-current="step"]')?.textContent).toBe(chip);
    expect(screen.queryByRole('button', { name: 'View Report' }) !== null).toBe(stage === 'completed');
  });

  it('lies on the body, above the page', () => {
    const { container } = render(<ScanOverlay stage="uploading" />);
    expect(container.querySelector('[data-testid="scan-overlay"]')).toBeNull();
    expect(document.body.querySelector(':scope > [data-testid="scan-overlay"]')).not.toBeNull();
  });

  it('without a screen stack "View Report" opens the details as a dialog', () => {
    render(<ScanOverlay stage="completed" score={70} reportId={501} />);
    fireEvent.click(screen.getByRole('button', { name: 'View Report' }));
    expect(screen.getByTestId('details').textContent).toBe('501 dialog');
  });

  it('in a screen stack it pushes "report-" + id showing the details as a screen', () => {
    const pushed: PushedScreen[] = [];
    function Spy() {
      const stack = useScreenStack()!;
      const push = stack.push;
      stack.push = (s) => {
        pushed.push(s);
        push(s);
      };
      return <ScanOverlay stage="completed" score={70} reportId={501} />;
    }
    render(
      <ScreenStack>
        <Spy />
      </ScreenStack>,
    );
    act(() => fireEvent.click(screen.getByRole('button', { name: 'View Report' })));
    expect(pushed.map((s) => s.key)).toEqual(['report-501']);
    expect(screen.getByTestId('details').textContent).toBe('501 screen');
  });
});
