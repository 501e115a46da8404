// What tests, harnesses and benchmarks drive the signal chain with, in a page or in Node: a
// hand-set clock, sensor packets and synthetic signals (the node:fs record fixture is
// ../fixtures, Node only).
export { ManualClock } from '../engine/clock';
export { encodePlainPacket, encodeSequencedPacket } from '../packets/encode';
export { Replay, steadyEcg, type SampleSource } from './synthetic';
