// Opens the phone's keyboard within the current user gesture, before the real field exists.

const PRIME_MS = 1000;

export function primeKeyboard(inputMode?: string): void {
  if (typeof document === 'undefined' || !document.body) return;
  const input = document.createElement('input');
  input.type = 'text';
  if (inputMode) input.setAttribute('inputmode', inputMode);
  input.tabIndex = -1;
  input.setAttribute('aria-hidden', 'true');
  input.setAttribute('data-keyboard-primer', '');
  Object.assign(input.style, {
    position: 'fixed',
    top: '0',
    left: '0',
    width: '1px',
    height: '1px',
    opacity: '0',
    fontSize: '16px',
    border: '0',
    padding: '0',
    pointerEvents: 'none',
  });
  let timer: ReturnType<typeof setTimeout> | undefined;
  const remove = () => {
    clearTimeout(timer);
    input.removeEventListener('blur', remove);
    input.remove();
  };
  input.addEventListener('blur', remove);
  document.body.appendChild(input);
  input.focus({ preventScroll: true });
  timer = setTimeout(remove, PRIME_MS);
}
