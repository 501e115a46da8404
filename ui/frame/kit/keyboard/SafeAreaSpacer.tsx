// A box padded by the top or bottom safe-area inset.
import { useKeyboard } from './keyboardState';

export interface SafeAreaSpacerProps {
  position?: 'top' | 'bottom';
  hideOnKeyboardOpened?: boolean;
}

export function SafeAreaSpacer({ position = 'bottom', hideOnKeyboardOpened = false }: SafeAreaSpacerProps) {
  const keyboard = useKeyboard();
  if (hideOnKeyboardOpened && keyboard.visible) return null;
  return (
    <div
      className={`safe-area-spacer safe-area-spacer-${position}`}
      aria-hidden="true"
      style={{ flexShrink: 0, [position === 'top' ? 'paddingTop' : 'paddingBottom']: `env(safe-area-inset-${position})` }}
    />
  );
}
