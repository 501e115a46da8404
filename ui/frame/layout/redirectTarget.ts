// Where the first identity state sends the user: between the sign-in pages and the start page.
const NO_REDIRECT = new Set(['/auth/callback', '/auth/force-password', '/auth/welcome', '/auth/verify-email']);

/** One trailing "/" dropped, unless the path is "/"; the window's entry document is "/". */
export function normalisePath(path: string): string {
  if (path === '/index.html') return '/';
  return path.length > 1 && path.endsWith('/') ? path.slice(0, -1) : path;
}

export function isSignInPath(path: string): boolean {
  return path === '/auth' || path.startsWith('/auth/');
}

/** The address to replace the current one with, or null to stay. */
export function redirectTarget(rawPath: string, signedIn: boolean): string | null {
  const path = normalisePath(rawPath);
  if (NO_REDIRECT.has(path) || path.startsWith('/join/')) return null;
  if (signedIn) return path === '/' || isSignInPath(path) ? '/dashboard' : null;
  return isSignInPath(path) ? null : '/auth/login';
}
