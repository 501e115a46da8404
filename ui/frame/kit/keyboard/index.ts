import { installKeyboardAvoidance } from './keyboardAvoidance';
import { primeKeyboard } from './primeKeyboard';
import { readKeyboard, useKeyboard } from './keyboardState';

export { KEYBOARD_EVENT, readKeyboard, useKeyboard, type KeyboardInfo, type KeyboardState } from './keyboardState';
export { installKeyboardAvoidance, trailingSpace } from './keyboardAvoidance';
export { primeKeyboard } from './primeKeyboard';
export { KeyboardSafeContainer, keyboardOffset, type KeyboardSafeContainerProps } from './KeyboardSafeContainer';
export { SafeAreaSpacer, type SafeAreaSpacerProps } from './SafeAreaSpacer';
export { TabBarSpacer } from './TabBarSpacer';

/** The shared name under which pages know the keyboard service. */
export const KeyboardAvoidance = { readKeyboard, useKeyboard, installKeyboardAvoidance, primeKeyboard } as const;
