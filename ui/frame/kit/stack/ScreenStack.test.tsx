import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryRouter, useNavigate } from 'react-router';
import { useRef, useState } from 'react';
import { ScreenStack, useScreenStack, useStackBack, type ScreenStackApi } from './ScreenStack';
import { useFocusWhenOnTop } from './useFocusWhenOnTop';
import { handleBackButton } from './backButton';
import { judgeCandidate, releasePops, smoothVelocity, startsCandidate } from './edgeSwipe';
import { belowLayerLook, topLayerLook } from './stackMotion';

afterEach(cleanup);

let api: ScreenStackApi | null = null;
let back: () => void = () => undefined;
let navigate: (to: string) => void = () => undefined;
function Probe() {
  api = useScreenStack();
  back = useStackBack();
  navigate = useNavigate();
  return <p>base page</p>;
}

function mount() {
  render(
    <MemoryRouter initialEntries={['/a']}>
      <ScreenStack>
        <Probe />
      </ScreenStack>
    </MemoryRouter>,
  );
}

const area = () => document.querySelector('.screen-stack') as HTMLElement;

describe('edge swipe rules', () => {
  it.each([
    ['touch', 28, true],
    ['pen', 0, true],
    ['touch', 29, false],
    ['mouse', 5, false],
  ])('%s press %s px from the edge starts a candidate: %s', (type, x, expected) => {
    expect(startsCandidate(type, x)).toBe(expected);
  });

  it.each([
    [3, 11, 'cancel'],
    [12, 11, 'start'],
    [2, 9, 'wait'],
    [7, 2, 'wait'],
    [8, 0, 'start'],
  ])('move dx=%s dy=%s → %s', (dx, dy, verdict) => {
    expect(judgeCandidate(dx, dy)).toBe(verdict);
  });

  it('smooths the velocity and decides the release', () => {
    expect(smoothVelocity(0.5, 10, 20)).toBeCloseTo(0.6 * 0.5 + 0.4 * 0.5);
    expect(smoothVelocity(0.2, 10, 0)).toBeCloseTo(0.08);
    expect(releasePops(43, 100, 0)).toBe(true);
    expect(releasePops(41, 100, 0.4)).toBe(false);
    expect(releasePops(41, 100, 0.46)).toBe(true);
  });

  it('places the layers for each platform', () => {
    expect(topLayerLook(100, 400, false)).toMatchObject({ transform: 'translateX(100px)', boxShadow: '-10px 0 28px rgba(0,0,0,0.22)' });
    expect(belowLayerLook(100, 400, false)).toMatchObject({ transform: 'translateX(-75px)' });
    expect(belowLayerLook(100, 400, false).veil).toBeCloseTo(0.135);
    expect(topLayerLook(200, 400, true)).toMatchObject({ transform: 'translateX(15px)', opacity: '0.5' });
    expect(belowLayerLook(200, 400, true)).toMatchObject({ transform: 'translateX(-15px)', opacity: '0.5' });
  });
});

describe('ScreenStack', () => {
  it('is absent outside any stack', () => {
    function Outside() {
      api = useScreenStack();
      return null;
    }
    render(<Outside />);
    expect(api).toBeNull();
  });

  it('pushes at once and removes a popped screen when its motion ends', async () => {
    mount();
    act(() => api!.push({ key: 'one', node: <p>screen one</p> }));
    expect(area()).toHaveAttribute('data-depth', '1');
    expect(screen.getByText('screen one')).toBeInTheDocument();
    act(() => api!.pop());
    expect(screen.getByText('screen one')).toBeInTheDocument();
    await waitFor(() => expect(area()).toHaveAttribute('data-depth', '0'), { timeout: 3000 });
    expect(screen.queryByText('screen one')).toBeNull();
  });

  it('does nothing on pop of an empty stack, and its back action then uses the history', () => {
    mount();
    const historyBack = vi.spyOn(window.history, 'back').mockImplementation(() => undefined);
    act(() => api!.pop());
    expect(area()).toHaveAttribute('data-depth', '0');
    act(() => back());
    expect(historyBack).toHaveBeenCalledTimes(1);
  });

  it('empties the stack when the path changes', () => {
    mount();
    act(() => {
      api!.push({ key: 'one', node: <p>screen one</p> });
      api!.push({ key: 'two', node: <p>screen two</p> });
    });
    expect(area()).toHaveAttribute('data-depth', '2');
    act(() => navigate('/b'));
    expect(area()).toHaveAttribute('data-depth', '0');
    expect(screen.queryByText('screen two')).toBeNull();
  });

  it('shows only the top layer and the one beneath it', () => {
    mount();
    act(() => {
      api!.push({ key: 'one', node: <p>screen one</p> });
      api!.push({ key: 'two', node: <p>screen two</p> });
    });
    const layers = Array.from(document.querySelectorAll('.screen-stack-layer'));
    expect(layers.map((l) => l.hasAttribute('data-hidden'))).toEqual([true, false, false]);
  });
});

describe('Android back button', () => {
  it('sends Escape to an open kit dialog and leaves the stack alone', () => {
    mount();
    act(() => api!.push({ key: 'one', node: <p>screen one</p> }));
    const mask = document.createElement('div');
    mask.className = 'p-dialog-mask';
    document.body.appendChild(mask);
    const keys: string[] = [];
    const onKey = (e: KeyboardEvent) => keys.push(e.key);
    document.addEventListener('keydown', onKey);
    act(() => handleBackButton(true));
    document.removeEventListener('keydown', onKey);
    mask.remove();
    expect(keys).toEqual(['Escape']);
    expect(area()).toHaveAttribute('data-depth', '1');
  });

  it('pops a pushed screen, else goes back only when the history can', async () => {
    mount();
    const historyBack = vi.spyOn(window.history, 'back').mockImplementation(() => undefined);
    act(() => api!.push({ key: 'one', node: <p>screen one</p> }));
    act(() => handleBackButton(true));
    await waitFor(() => expect(area()).toHaveAttribute('data-depth', '0'), { timeout: 3000 });
    expect(historyBack).not.toHaveBeenCalled();
    act(() => handleBackButton(false));
    expect(historyBack).not.toHaveBeenCalled();
    act(() => handleBackButton(true));
    expect(historyBack).toHaveBeenCalledTimes(1);
  });
});


describe('focus when on top', () => {
  function Field() {
    const ref = useRef<HTMLInputElement>(null);
    useFocusWhenOnTop(ref);
    return <input ref={ref} aria-label="code" />;
  }
  function Base({ show }: { show: boolean }) {
    api = useScreenStack();
    navigate = useNavigate();
    return show ? <Field /> : <p>base page</p>;
  }
  function Routed() {
    const [show, setShow] = useState(false);
    showField = () => setShow(true);
    return (
      <ScreenStack>
        <Base show={show} />
      </ScreenStack>
    );
  }
  let showField = () => undefined as void;

  it('a field that appears beneath a pushed screen takes the focus once its screen is on top, once', async () => {
    render(
      <MemoryRouter initialEntries={['/a']}>
        <Routed />
      </MemoryRouter>,
    );
    act(() => api!.push({ key: 'over', node: <button type="button">over</button> }));
    act(() => showField());
    const field = screen.getByLabelText('code');
    expect(document.activeElement).not.toBe(field);
    // Leaving the address clears the stack, as a sign-in step moving on does.
    act(() => navigate('/b'));
    await waitFor(() => expect(document.activeElement).toBe(field));
    field.blur();
    act(() => api!.push({ key: 'again', node: <p>again</p> }));
    act(() => api!.pop());
    await new Promise((r) => setTimeout(r, 50));
    expect(document.activeElement).not.toBe(field);
  });
});
