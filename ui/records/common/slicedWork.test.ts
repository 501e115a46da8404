import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { runInSlices } from './slicedWork';

describe('runInSlices', () => {
  let now = 0;
  beforeEach(() => {
    vi.useFakeTimers();
    now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => now);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  /** Ten steps of 5 ms each, recording the task each ran in. */
  const tenSteps = () => {
    const ran: number[] = [];
    let task = 0;
    const step = () => {
      ran.push(task);
      now += 5;
      return ran.length === 10;
    };
    return { ran, step, nextTask: () => (task += 1) };
  };

  it('runs nothing in the caller\'s task, then steps in tasks of about the budget until done', () => {
    const { ran, step, nextTask } = tenSteps();
    runInSlices(step, 16);
    expect(ran).toEqual([]);
    for (let i = 0; i < 5; i += 1) {
      nextTask();
      vi.advanceTimersToNextTimer();
    }
    // 5 ms steps: four fit before a task passes 16 ms, then it yields.
    expect(ran).toEqual([1, 1, 1, 1, 2, 2, 2, 2, 3, 3]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('stopping it ends the work between tasks and before the first', () => {
    const a = tenSteps();
    runInSlices(a.step, 16)();
    vi.runAllTimers();
    expect(a.ran).toEqual([]);

    const b = tenSteps();
    const stop = runInSlices(b.step, 16);
    b.nextTask();
    vi.advanceTimersToNextTimer();
    stop();
    vi.runAllTimers();
    expect(b.ran).toEqual([1, 1, 1, 1]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
