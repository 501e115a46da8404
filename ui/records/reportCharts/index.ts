// The report charts for harnesses. The app gets charts.css through ReportChartSuite; a harness
// that renders single charts gets it here.
import './charts.css';

export { HistogramChart } from './HistogramChart';
export { TcmWheel } from './TcmWheel';
export { TotalPowerChart } from './TotalPowerChart';
