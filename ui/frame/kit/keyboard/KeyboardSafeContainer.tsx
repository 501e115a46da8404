// Lifts or pads one container by the keyboard's height.
import type { HTMLAttributes, ReactNode } from 'react';
import { useKeyboard } from './keyboardState';

export interface KeyboardSafeContainerProps extends HTMLAttributes<HTMLDivElement> {
  behavior?: 'padding' | 'position';
  enabled?: boolean;
  keyboardVerticalOffset?: number;
  children?: ReactNode;
}

export function keyboardOffset(enabled: boolean, visible: boolean, height: number, extra: number): number {
  return enabled && visible ? height + extra : 0;
}

export function KeyboardSafeContainer({
  behavior = 'padding',
  enabled = true,
  keyboardVerticalOffset = 0,
  style,
  children,
  ...rest
}: KeyboardSafeContainerProps) {
  const keyboard = useKeyboard();
  const offset = keyboardOffset(enabled, keyboard.visible, keyboard.height, keyboardVerticalOffset);
  const motion = `${keyboard.duration}ms ease-out`;
  const lifted =
    behavior === 'position' ? { ...style, transform: `translateY(${-offset}px)`, transition: `transform ${motion}` } : style;

  return (
    <div {...rest} style={lifted} data-keyboard-avoiding={enabled ? '' : undefined}>
      {children}
      {behavior === 'padding' ? (
        <div
          className="keyboard-spacer"
          aria-hidden="true"
          style={{ height: offset, flexShrink: 0, transition: `height ${motion}` }}
        />
      ) : null}
    </div>
  );
}
