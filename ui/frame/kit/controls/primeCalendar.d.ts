// The kit's calendar reads `closeOnEscape` (its Escape then belongs to its own pop-up, the
// innermost layer, not to a drawer or dialog around the field); its types leave the option out.
import type { CalendarSelectionMode } from 'primereact/calendar';

declare module 'primereact/calendar' {
  // eslint-disable-next-line @typescript-eslint/no-unused-vars -- a merged declaration repeats the type parameters as declared
  interface CalendarProps<TMode extends CalendarSelectionMode = 'single', TValue = TMode extends 'multiple' ? Date[] : TMode extends 'range' ? (Date | null)[] : Date> {
    closeOnEscape?: boolean;
  }
}
