// The password the user has just signed in with, in memory only, for the forced password change.
let held: string | undefined;

export function setTempPassword(password: string): void {
  held = password;
}

export function getTempPassword(): string | undefined {
  return held;
}

export function hasTempPassword(): boolean {
  return held !== undefined;
}

export function clearTempPassword(): void {
  held = undefined;
}

export const TempPasswordHolder = { setTempPassword, getTempPassword, hasTempPassword, clearTempPassword } as const;
