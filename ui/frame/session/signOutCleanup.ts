// The device clean-up that every sign-out waits for. The sensor parts provide it when the
// interface starts, so the frame does not reach into them.
type Cleanup = () => Promise<void>;

let cleanup: Cleanup | undefined;

export function provideSignOutCleanup(task: Cleanup): void {
  cleanup = task;
}

/** Runs the provided clean-up (nothing when none was provided). */
export async function runSignOutCleanup(): Promise<void> {
  if (cleanup) await cleanup();
}
