// One message for the sign-in page, held in memory only (a reload loses it).
let notice: string | undefined;

export function setSignInNotice(text: string): void {
  notice = text;
}

/** Returns the pending notice, if any, and empties the holder. */
export function takeSignInNotice(): string | undefined {
  const text = notice;
  notice = undefined;
  return text;
}

/** True while the page is on one of the authentication pages. */
export function isAuthRoute(): boolean {
  return typeof window !== 'undefined' && window.location.pathname.startsWith('/auth');
}

export const SignInNotice = { setSignInNotice, takeSignInNotice, isAuthRoute } as const;
