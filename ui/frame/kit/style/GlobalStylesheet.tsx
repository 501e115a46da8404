// Loads the kit's theme, its icon font and our global rules once for the whole document.
import 'primereact/resources/themes/arya-blue/theme.css';
import 'primereact/resources/primereact.min.css';
import 'primeicons/primeicons.css';
import './global.css';
import '../art/art.css';
import '../controls/controls.css';
import '../feedback/feedback.css';
import '../gauge/gauge.css';
import '../stack/stack.css';

/** Mounting it is enough: the rules arrive with the module. */
export function GlobalStylesheet(): null {
  return null;
}
