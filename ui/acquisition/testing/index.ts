// What tests, harnesses and benchmarks drive the signal chain with in a page or in Node: a
// hand-set clock, sensor packets and synthetic signals (the node:fs record fixture is
// ../fixtures, Node only), and the device searches of a fake bridge.
export { ManualClock } from '../engine/clock';
export { encodePlainPacket, encodeSequencedPacket } from '../packets/encode';
export { Replay, steadyEcg, type SampleSource } from './synthetic';
export { recordScans } from './scanRecorder';
// The sweep's drawing apart from its element, for comparing its pixels in a real canvas.
export { SweepModel } from '../sweep/sweepModel';
export { drawSweep } from '../sweep/drawSweep';
export { SweepLayer } from '../sweep/sweepLayer';
