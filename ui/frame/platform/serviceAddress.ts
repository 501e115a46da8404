// Addresses handed to us by the cloud service (checkout pages, invoices, receipts) are opened only
// when they are absolute web addresses: a "javascript:" or "data:" address assigned to the page
// would run in the program's own origin.

/** The address when it parses as an absolute http: or https: URL, else null. */
export function webAddress(address: unknown): string | null {
  if (typeof address !== 'string' || address.trim() === '') return null;
  try {
    const url = new URL(address.trim());
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}
