// The details folder's drawings for harnesses and benchmarks. The app gets details.css through
// ReportDetails; a harness that renders the pieces alone gets it here.
import './details.css';

export { EcgStrip, type EcgStripProps } from './EcgStrip';
export { CoreTab, type CoreTabProps } from './CoreTab';
export { drawStrip, drawStripSlice, planStrip, STRIP_HEIGHT } from './ecgStrip';
