// The start-up health probe: one GET of the health URL, never cached, never authorised.
import { healthUrl } from '../config/settings';

/** True for any 2xx answer; false for any other status or when no answer arrives. */
export async function probeHealth(url: string = healthUrl, fetcher: typeof fetch = fetch): Promise<boolean> {
  try {
    const answer = await fetcher(url, { method: 'GET', cache: 'no-store' });
    return answer.ok;
  } catch {
    return false;
  }
}
