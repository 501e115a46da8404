// The four chart requests of a report: each with its own loading flag and data, again on a new id.
import { useEffect, useState } from 'react';
import { useRecordServices } from '../common/RecordServices';
import type { ChartKind } from '../reports/reportService';
import type { MeridianAnswer, PsychoAnswer, ScatterAnswer, SpectrumAnswer } from './chartRecords';

const CONSOLE_TAGS: Record<ChartKind, string> = {
  scatter: '[useScatterData] Error:',
  meridian: '[useMeridianData] Error:',
  'nervous-system-spectrum': '[useNervoussystemspectrumData] Error:',
  'psycho-state-index': '[usePsychoemotionalsplinemapData] Error:',
};

function useChart<T>(reportId: number | null, kind: ChartKind) {
  const { reports } = useRecordServices();
  const [data, setData] = useState<T | null>(null);
  const [loading, setLoading] = useState(false);
  useEffect(() => {
    setData(null);
    if (reportId === null) {
      setLoading(false);
      return;
    }
    let current = true;
    setLoading(true);
    reports
      .getChartData<T>(reportId, kind)
      .then((answer) => {
        if (current) setData(answer ?? null);
      })
      .catch((error: unknown) => {
        console.error(CONSOLE_TAGS[kind], error);
        if (current) setData(null);
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [reportId, kind, reports]);
  return { data, loading };
}

export function useChartData(reportId: number | null) {
  const scatter = useChart<ScatterAnswer>(reportId, 'scatter');
  const meridian = useChart<MeridianAnswer>(reportId, 'meridian');
  const spectrum = useChart<SpectrumAnswer>(reportId, 'nervous-system-spectrum');
  const psycho = useChart<PsychoAnswer>(reportId, 'psycho-state-index');
  return {
    scatter: scatter.data,
    meridian: meridian.data,
    spectrum: spectrum.data,
    psycho: psycho.data,
    loading: scatter.loading || meridian.loading || spectrum.loading || psycho.loading,
  };
}
