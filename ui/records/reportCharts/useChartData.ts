// The four chart requests of a report: each with its own loading flag and data, again on a new id.
import { useEffect, useState } from 'react';
import { useMountScope } from '../../frame/scope';
import { useRecordServices } from '../common/RecordServices';
import type { ChartKind } from '../reports/reportService';
import type { MeridianAnswer, PsychoAnswer, ScatterAnswer, SpectrumAnswer } from './chartRecords';

const CONSOLE_TAGS: Record<ChartKind, string> = {
  scatter: '[useScatterData] Error:',
  meridian: '[useMeridianData] Error:',
  'nervous-system-spectrum': '[useNervoussystemspectrumData] Error:',
  'psycho-state-index': '[usePsychoemotionalsplinemapData] Error:',
};

/** An answer is kept with the id it answers, so a new id reads as loading from its very first render. */
interface ChartState<T> {
  forId: number | null;
  data: T | null;
}

function useChart<T>(reportId: number | null, kind: ChartKind) {
  const { reports } = useRecordServices();
  const [state, setState] = useState<ChartState<T>>({ forId: null, data: null });
  // The charts belong to the view that shows them (a sign-out or a clinic switch takes it away).
  const answerScope = useMountScope();
  useEffect(() => {
    if (reportId === null) return;
    const scope = answerScope();
    reports
      .getChartData<T>(reportId, kind)
      .then((answer) => {
        if (scope.holds()) setState({ forId: reportId, data: answer ?? null });
      })
      .catch((error: unknown) => {
        console.error(CONSOLE_TAGS[kind], error);
        if (scope.holds()) setState({ forId: reportId, data: null });
      });
    return scope.end;
  }, [reportId, kind, reports, answerScope]);
  const answered = reportId !== null && state.forId === reportId;
  return { data: answered ? state.data : null, loading: reportId !== null && !answered };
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
