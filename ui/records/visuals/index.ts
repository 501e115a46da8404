// The animated report pictures and the drawing code behind them, for harnesses and benchmarks.
export { HarmonizationChart } from './HarmonizationChart';
export { SpectrumChart } from './SpectrumChart';
export { SplineMap, type SplineMapProps } from './SplineMap';
export { harmonyFrame, harmonyLayout, HSIZE } from './harmonization';
export { buildGrid, geometry, makeField, renderFrame } from './splineField';
