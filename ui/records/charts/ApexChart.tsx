// The one wrapper over the charting library: every chart of the record pages draws through it.
import { useEffect, useRef } from 'react';
import ApexCharts, { type ApexOptions } from 'apexcharts';

export type ChartOptions = ApexOptions;

export interface ApexChartProps {
  options: ChartOptions;
  className?: string;
}

export function ApexChart({ options, className }: ApexChartProps) {
  const host = useRef<HTMLDivElement>(null);
  const chart = useRef<ApexCharts | null>(null);
  const latest = useRef(options);
  latest.current = options;

  useEffect(() => {
    if (!host.current) return;
    const instance = new ApexCharts(host.current, latest.current);
    chart.current = instance;
    void instance.render();
    return () => {
      chart.current = null;
      instance.destroy();
    };
  }, []);

  useEffect(() => {
    void chart.current?.updateOptions(options, true, false);
  }, [options]);

  return <div ref={host} className={className} data-testid="apex-chart" />;
}
