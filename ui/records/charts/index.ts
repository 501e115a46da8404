// Charts of the record pages; import lazily, the library is large.
export { ApexChart, type ApexChartProps, type ChartOptions } from './ApexChart';
