// Long page-thread work spread over tasks: each task runs steps for a share of a frame, then
// yields, so that input, timers and frames get their turn between them (one 60 ms task is a
// stutter a user feels; four of 15 ms are not).

/** Script time one task may take before it yields. */
export const SLICE_BUDGET_MS = 16;

/**
 * Runs `step` until it answers true, in tasks of about `budgetMs` each, the first after the
 * caller's own task (a click's task already holds React's render of what it opened). Answers
 * the function that stops what is left.
 */
export function runInSlices(step: () => boolean, budgetMs = SLICE_BUDGET_MS): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let stopped = false;
  const run = () => {
    const started = performance.now();
    let done: boolean;
    do done = step();
    while (!done && !stopped && performance.now() - started < budgetMs);
    if (!done && !stopped) timer = setTimeout(run, 0);
  };
  timer = setTimeout(run, 0);
  return () => {
    stopped = true;
    clearTimeout(timer);
  };
}
