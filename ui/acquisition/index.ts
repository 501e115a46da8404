// Public surface of the scanning pieces for the harnesses: the live sweep and its profiler (the
// signal chain under them is ui/signal; the pages are reached through their folders).
export { LiveEcgSweep, type LiveEcgSweepProps } from './sweep/LiveEcgSweep';
export { EcgPerfProfiler } from './profiler/ecgPerfProfiler';
