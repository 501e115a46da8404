// Reading and driving the interface of one real window by text, as a user would.
import { until, type Velmora } from '../lib/velmora';

export function pageTools(app: () => Velmora) {
  const text = () => app().session.execute<string>('return document.body.innerText;');
  const path = () => app().session.execute<string>('return location.pathname + location.search;');
  return {
    text,
    path,
    /** The page's path and text once `wanted` shows (or at the time limit), for a telling failure. */
    async shows(wanted: string, ms: number) {
      const seen = await until(text, (t) => t.includes(wanted), ms);
      return `${await path()}\n${seen}`;
    },
    /** Clicks the first button whose own text is `label`, inside an element holding `within` if given. */
    press: (label: string, within?: string) =>
      app().session.execute<boolean>(
        `const [label, within] = arguments;
         const hits = [...document.querySelectorAll('button')].filter((b) => b.textContent.trim() === label &&
           (!within || (b.closest('.device-card, [class*="device"], li') ?? b.parentElement).textContent.includes(within)));
         if (!hits.length) return false;
         hits[0].click();
         return true;`,
        [label, within ?? ''],
      ),
    /** Opens the list of a dropdown field (by its input id) unless it is open, and picks the option naming `label`. */
    pick: (fieldId: string, label: string) =>
      until(
        () =>
          app().session.execute<boolean>(
            `const [id, label] = arguments;
             if (!document.querySelector('.p-dropdown-panel')) document.getElementById(id)?.closest('.p-dropdown')?.click();
             const option = [...document.querySelectorAll('li[role="option"]')].find((li) => li.textContent.includes(label));
             option?.click();
             return Boolean(option);`,
            [fieldId, label],
          ),
        (ok) => ok,
        15_000,
      ),
    /** Moves inside the single-page interface, keeping this window's device state. */
    go: (to: string) => app().session.execute(`history.pushState({}, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, [to]),
  };
}
