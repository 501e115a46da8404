// What tests, harnesses and benchmarks drive the scanning pieces with: the device searches of a
// fake bridge, and the sweep's drawing apart from its element (for comparing its pixels in a
// real canvas). The signal chain's own drivers are ui/signal/testing.
export { recordScans } from './scanRecorder';
export { SweepModel } from '../sweep/sweepModel';
export { drawSweep } from '../sweep/drawSweep';
export { SweepLayer } from '../sweep/sweepLayer';
