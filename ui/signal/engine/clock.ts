// Wall-clock source of the engine, replaceable for replay and tests.

export type Clock = () => number;

export const wallClock: Clock = () => Date.now();

/** A clock that only moves when told to. */
export class ManualClock {
  constructor(public ms = 1_700_000_000_000) {}
  readonly now: Clock = () => this.ms;
  advance(ms: number): void {
    this.ms += ms;
  }
}
