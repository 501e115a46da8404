// The kiosk's success chime: four rising sine tones through Web Audio; any audio failure is swallowed.

export const CHIME_HZ = [523.25, 659.25, 783.99, 1046.5] as const;
export const CHIME_STEP_SEC = 0.18;
const PEAK = 0.25;
const ATTACK_SEC = 0.02;
const FLOOR = 0.001;
const LENGTH_SEC = 0.6;

/** The parts of `AudioContext` the chime uses, so tests can hand in a recording stand-in. */
export interface ChimeContext {
  readonly currentTime: number;
  readonly destination: AudioNode;
  createOscillator(): OscillatorNode;
  createGain(): GainNode;
  close?(): Promise<void>;
}

function defaultContext(): ChimeContext | null {
  const scope = globalThis as { AudioContext?: new () => ChimeContext; webkitAudioContext?: new () => ChimeContext };
  const Context = scope.AudioContext ?? scope.webkitAudioContext;
  return Context ? new Context() : null;
}

function playOn(context: ChimeContext): void {
  const now = context.currentTime;
  CHIME_HZ.forEach((hz, i) => {
    const start = now + i * CHIME_STEP_SEC;
    const oscillator = context.createOscillator();
    const gain = context.createGain();
    oscillator.type = 'sine';
    oscillator.frequency.setValueAtTime(hz, start);
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(PEAK, start + ATTACK_SEC);
    gain.gain.exponentialRampToValueAtTime(FLOOR, start + LENGTH_SEC);
    oscillator.connect(gain);
    gain.connect(context.destination);
    oscillator.start(start);
    oscillator.stop(start + LENGTH_SEC);
  });
}

export interface Chime {
  play(): void;
  /** Gives the audio context back; a later `play` makes a new one. */
  close(): void;
}

/**
 * One audio context for every chime of its owner, made at the first chime (a context made
 * earlier may be suspended before any user gesture) and closed with `close`.
 */
export function createChime(makeContext: () => ChimeContext | null = defaultContext): Chime {
  let context: ChimeContext | null = null;
  return {
    play() {
      try {
        context ??= makeContext();
        if (context) playOn(context);
      } catch {
        // No sound is no reason to hold back the result.
      }
    },
    close() {
      const closing = context;
      context = null;
      void closing?.close?.().catch(() => undefined);
    },
  };
}
