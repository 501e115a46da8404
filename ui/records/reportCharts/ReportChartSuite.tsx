// The Core tab's charts in pairs; a pair shows when either member is present.
import type { ReactNode } from 'react';
import { EcgStrip } from '../details/EcgStrip';
import { harmonizationScore, type RawMetrics } from '../details/rawMetrics';
import { HarmonizationChart } from '../visuals/HarmonizationChart';
import { SplineMap } from '../visuals/SplineMap';
import { SpectrumChart } from '../visuals/SpectrumChart';
import { ChartCard } from './ChartKit';
import { GerontologicalCurve } from './GerontologicalCurve';
import { HistogramChart } from './HistogramChart';
import { HrvPortrait } from './HrvPortrait';
import { ScattergramChart } from './ScattergramChart';
import { TcmWheel } from './TcmWheel';
import { TotalPowerChart, VegetativeBalanceChart } from './TotalPowerChart';
import type { useChartData } from './useChartData';
import './charts.css';

export interface ReportChartSuiteProps {
  charts: ReturnType<typeof useChartData>;
  raw: RawMetrics | null;
  score: number;
  accent: string;
  gender: string | null;
  chronoAge: number | null;
  bioYears: number | null;
}

const HARMONY_NOTE = 'Conceptual biorhythm visualization. Not diagnostic.';

/** A service chart's own disclaimer, shown behind its card's info button. */
const disclaimerOf = (answer: { meta?: { disclaimer?: string } }) => (answer.meta?.disclaimer ? <p>{answer.meta.disclaimer}</p> : undefined);

function Pair({ children }: { children: ReactNode[] }) {
  const shown = children.filter(Boolean);
  if (shown.length === 0) return null;
  return <div className="report-chart-pair">{shown}</div>;
}

export function ReportChartSuite({ charts, raw, score, accent, gender, chronoAge, bioYears }: ReportChartSuiteProps) {
  const { scatter, meridian, spectrum, psycho } = charts;
  const hasRaw = raw !== null;
  const harmony = harmonizationScore(raw, score);
  const ages = chronoAge !== null && bioYears !== null;
  const noServiceCharts = !meridian && !spectrum && !psycho;
  return (
    <div className="report-chart-suite">
      <Pair>
        {hasRaw && <HistogramChart key="histogram" metrics={raw} />}
        {(hasRaw || scatter) && <ScattergramChart key="scatter" answer={scatter} metrics={raw} />}
      </Pair>
      <Pair>
        {hasRaw && <TotalPowerChart key="power" metrics={raw} />}
        {hasRaw && <VegetativeBalanceChart key="vbi" metrics={raw} />}
      </Pair>
      <Pair>
        {psycho && (
          <ChartCard
            key="psycho"
            title="Psycho-emotional Spline Map"
            subtitle="Spline interpretation of psycho-emotional balance"
            info={disclaimerOf(psycho)}
          >
            <SplineMap data={psycho} />
          </ChartCard>
        )}
        {spectrum && (
          <ChartCard
            key="spectrum"
            title="Nervous System Spectrum"
            subtitle="Frequency-domain spectrum across nervous system bands"
            info={disclaimerOf(spectrum)}
          >
            <SpectrumChart data={spectrum} />
          </ChartCard>
        )}
      </Pair>
      <Pair>
        {harmony !== null && (
          <ChartCard key="harmony" title="Harmonization (Immune Function)" subtitle={HARMONY_NOTE} info={<p>{HARMONY_NOTE}</p>}>
            <HarmonizationChart score={harmony} />
          </ChartCard>
        )}
        {ages && (
          <ChartCard key="curve" title="Gerontological Curve" subtitle="Biological age relative to age at measurement" info={<p>Biological age relative to age at measurement.</p>}>
            <GerontologicalCurve chronoAge={chronoAge} bioAge={bioYears} />
          </ChartCard>
        )}
      </Pair>
      <Pair>
        {hasRaw && (
          <EcgStrip key="strip" waveform={raw.ecg_waveform} duration={raw.duration ?? raw.duration_seconds} pulseAvg={raw.pulse_avg} pulseMin={raw.pulse_min} pulseMax={raw.pulse_max} />
        )}
        {meridian && (
          <ChartCard
            key="tcm"
            title="Traditional Chinese Medicine Analysis"
            subtitle="Meridian and element balance"
            info={disclaimerOf(meridian)}
          >
            <TcmWheel answer={meridian} />
          </ChartCard>
        )}
      </Pair>
      {noServiceCharts && <p className="report-chart-empty">No advanced chart data is available for this report.</p>}
      {hasRaw && <HrvPortrait metrics={raw} score={score} accent={accent} gender={gender} />}
    </div>
  );
}
