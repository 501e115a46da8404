import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MessageDialogProvider, messageKind, orderedButtons, useMessageDialog, type MessageRequest } from './MessageDialog';
import { LoadingDialogProvider, useLoadingDialog } from './LoadingDialog';

function Opener({ request }: { request: MessageRequest }) {
  const dialog = useMessageDialog();
  return (
    <button type="button" onClick={() => dialog.open(request)}>
      open
    </button>
  );
}

function openDialog(request: MessageRequest) {
  render(
    <MessageDialogProvider>
      <Opener request={request} />
    </MessageDialogProvider>,
  );
  fireEvent.click(screen.getByText('open'));
}

function dialogButtons(): string[] {
  const root = document.querySelector('.message-dialog') as HTMLElement;
  return Array.from(root.querySelectorAll('.message-dialog-buttons button')).map((b) => b.textContent ?? '');
}

afterEach(cleanup);

describe('message dialog rules', () => {
  it('puts secondary buttons first, each group in the given order', () => {
    const labels = orderedButtons([
      { label: 'A', severity: 'danger' },
      { label: 'B', severity: 'secondary' },
      { label: 'C' },
      { label: 'D', severity: 'secondary' },
    ]).map((b) => b.label);
    expect(labels).toEqual(['B', 'D', 'A', 'C']);
  });

  it.each<[MessageRequest, string]>([
    [{ buttons: [{ label: 'Yes', severity: 'danger' }] }, 'warning'],
    [{ buttons: [{ label: 'OK' }] }, 'info'],
    [{}, 'info'],
    [{ type: 'error', buttons: [{ label: 'Yes', severity: 'danger' }] }, 'error'],
  ])('kind of %j is %s', (request, kind) => {
    expect(messageKind(request)).toBe(kind);
  });
});

describe('MessageDialog', () => {
  it('shows a confirmation as a warning with "No" before "Yes"', () => {
    const yes = vi.fn();
    openDialog({
      title: 'Delete patient',
      message: 'Are you sure?',
      buttons: [
        { label: 'Yes', severity: 'danger', onClick: yes },
        { label: 'No', severity: 'secondary' },
      ],
    });
    expect(dialogButtons()).toEqual(['No', 'Yes']);
    const root = screen.getByRole('alertdialog');
    expect(root).toHaveAttribute('data-kind', 'warning');
    expect(root.querySelector('.pi-exclamation-triangle')).not.toBeNull();
    expect(root).toHaveAccessibleName('Delete patient');
  });

  it('closes first and then runs the action, so an action may open the next dialog', async () => {
    function Chain() {
      const dialog = useMessageDialog();
      return (
        <button
          type="button"
          onClick={() =>
            dialog.open({ title: 'First', buttons: [{ label: 'Go', onClick: () => dialog.open({ title: 'Second' }) }] })
          }
        >
          chain
        </button>
      );
    }
    render(
      <MessageDialogProvider>
        <Chain />
      </MessageDialogProvider>,
    );
    fireEvent.click(screen.getByText('chain'));
    fireEvent.click(screen.getByText('Go'));
    await act(() => new Promise((r) => setTimeout(r, 400)));
    expect(screen.getByText('Second')).toBeInTheDocument();
    expect(document.querySelector('.message-dialog')).not.toBeNull();
  });

  it('shows a single OK without buttons that only closes', async () => {
    openDialog({ title: 'Saved' });
    expect(dialogButtons()).toEqual(['OK']);
    expect(screen.getByRole('dialog')).toHaveAttribute('data-kind', 'info');
    fireEvent.click(screen.getByText('OK'));
    await act(() => new Promise((r) => setTimeout(r, 400)));
    expect(document.querySelector('.message-dialog')).toBeNull();
  });

  it('closes on Escape without running any action', async () => {
    const yes = vi.fn();
    const no = vi.fn();
    openDialog({ title: 'Sure?', buttons: [{ label: 'Yes', severity: 'danger', onClick: yes }, { label: 'No', severity: 'secondary', onClick: no }] });
    fireEvent.keyDown(document, { key: 'Escape', code: 'Escape' });
    await act(() => new Promise((r) => setTimeout(r, 400)));
    expect(document.querySelector('.message-dialog')).toBeNull();
    expect(yes).not.toHaveBeenCalled();
    expect(no).not.toHaveBeenCalled();
  });

  it('replaces the content when opened again', () => {
    function Twice() {
      const dialog = useMessageDialog();
      return (
        <button type="button" onClick={() => { dialog.open({ title: 'First' }); dialog.open({ title: 'Second' }); }}>
          twice
        </button>
      );
    }
    render(
      <MessageDialogProvider>
        <Twice />
      </MessageDialogProvider>,
    );
    fireEvent.click(screen.getByText('twice'));
    expect(document.querySelectorAll('.message-dialog')).toHaveLength(1);
    expect(screen.getByText('Second')).toBeInTheDocument();
    expect(screen.queryByText('First')).toBeNull();
  });
});

describe('LoadingDialog', () => {
  function Loader({ onReady }: { onReady: (api: ReturnType<typeof useLoadingDialog>) => void }) {
    onReady(useLoadingDialog());
    return null;
  }

  it('shows the request text, ignores Escape, and shows the spinner alone for an empty text', async () => {
    let api: ReturnType<typeof useLoadingDialog> | undefined;
    render(
      <LoadingDialogProvider>
        <Loader onReady={(a) => (api = a)} />
      </LoadingDialogProvider>,
    );
    act(() => api!.open({ message: 'Saving...' }));
    expect(screen.getByText('Saving...')).toBeInTheDocument();
    fireEvent.keyDown(document, { key: 'Escape', code: 'Escape' });
    await act(() => new Promise((r) => setTimeout(r, 400)));
    expect(screen.getByText('Saving...')).toBeInTheDocument();
    act(() => api!.open(''));
    expect(screen.queryByText('Saving...')).toBeNull();
    expect(document.querySelector('.loading-dialog .heart-pulse-icon')).not.toBeNull();
    act(() => api!.close());
    await act(() => new Promise((r) => setTimeout(r, 400)));
    expect(document.querySelector('.loading-dialog')).toBeNull();
  });
});
