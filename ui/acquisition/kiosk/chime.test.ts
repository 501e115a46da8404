import { describe, expect, it } from 'vitest';
import { createChime, type ChimeContext } from './chime';

/** A context that records every scheduled change as text. */
function recordingContext(startAt = 2) {
  const events: string[] = [];
  const param = (name: string) => ({
    setValueAtTime: (v: number, t: number) => events.push(`${name} set ${v} @${t.toFixed(2)}`),
    linearRampToValueAtTime: (v: number, t: number) => events.push(`${name} linear ${v} @${t.toFixed(2)}`),
    exponentialRampToValueAtTime: (v: number, t: number) => events.push(`${name} exp ${v} @${t.toFixed(2)}`),
  });
  let n = 0;
  const context = {
    currentTime: startAt,
    destination: { name: 'out' },
    createOscillator: () => {
      const id = n++;
      return {
        set type(t: string) {
          events.push(`osc${id} type ${t}`);
        },
        frequency: param(`osc${id} hz`),
        connect: () => events.push(`osc${id} -> gain`),
        start: (t: number) => events.push(`osc${id} start @${t.toFixed(2)}`),
        stop: (t: number) => events.push(`osc${id} stop @${t.toFixed(2)}`),
      };
    },
    createGain: () => ({ gain: param(`gain${n - 1}`), connect: () => events.push(`gain${n - 1} -> out`) }),
  };
  return { events, context: context as unknown as ChimeContext };
}

describe('chime', () => {
  it('four sine tones 0.18 s apart, each rising to 0.25 in 0.02 s and fading to 0.001 at 0.6 s', () => {
    const { events, context } = recordingContext();
    createChime(() => context).play();
    const tone = (i: number, hz: number) => {
      const at = 2 + i * 0.18;
      return [
        `osc${i} type sine`,
        `osc${i} hz set ${hz} @${at.toFixed(2)}`,
        `gain${i} set 0 @${at.toFixed(2)}`,
        `gain${i} linear 0.25 @${(at + 0.02).toFixed(2)}`,
        `gain${i} exp 0.001 @${(at + 0.6).toFixed(2)}`,
        `osc${i} -> gain`,
        `gain${i} -> out`,
        `osc${i} start @${at.toFixed(2)}`,
        `osc${i} stop @${(at + 0.6).toFixed(2)}`,
      ];
    };
    expect(events).toEqual([...tone(0, 523.25), ...tone(1, 659.25), ...tone(2, 783.99), ...tone(3, 1046.5)]);
  });

  it('a context that cannot be made, or fails midway, is swallowed', () => {
    expect(() =>
      createChime(() => {
        throw new Error('NotAllowedError');
      }).play(),
    ).not.toThrow();
    const { context } = recordingContext();
    (context as unknown as { createGain: () => never }).createGain = () => {
      throw new Error('closed');
    };
    expect(() => createChime(() => context).play()).not.toThrow();
    expect(() => createChime(() => null).play()).not.toThrow();
  });

  it('one context for every chime, given back at close; a chime after that makes a new one', () => {
    const made: { closed: number }[] = [];
    const make = () => {
      const { context } = recordingContext();
      const entry = { closed: 0 };
      made.push(entry);
      return Object.assign(context, { close: async () => void (entry.closed += 1) });
    };
    const chime = createChime(make);
    chime.play();
    chime.play();
    chime.play();
    expect(made).toHaveLength(1);
    chime.close();
    chime.close();
    expect(made.map((m) => m.closed)).toEqual([1]);
    chime.play();
    expect(made).toHaveLength(2);
  });
});
