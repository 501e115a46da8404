import { describe, expect, it } from 'vitest';
import { act, render, renderHook, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { SidebarProvider, SidebarToggle, useSidebar } from './SidebarContext';

const wrapper = ({ children }: { children: ReactNode }) => <SidebarProvider>{children}</SidebarProvider>;

describe('SidebarContext', () => {
  it('starts closed; toggle flips without an argument and sets with one', () => {
    const { result } = renderHook(() => useSidebar(), { wrapper });
    expect(result.current.isOpen).toBe(false);
    const steps: [() => void, boolean][] = [
      [() => result.current.toggle(), true],
      [() => result.current.toggle(true), true],
      [() => result.current.toggle(), false],
      [() => result.current.toggle(false), false],
      [() => result.current.open(), true],
      [() => result.current.close(), false],
    ];
    for (const [step, open] of steps) {
      act(step);
      expect(result.current.isOpen).toBe(open);
    }
  });

  it('the menu button toggles', async () => {
    function State() {
      return <span>{useSidebar().isOpen ? 'open' : 'closed'}</span>;
    }
    render(
      <SidebarProvider>
        <SidebarToggle />
        <State />
      </SidebarProvider>,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Toggle menu' }));
    expect(screen.getByText('open')).toBeInTheDocument();
  });
});
