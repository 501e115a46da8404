// The chart answers of the cloud API for one report's session.

export interface ScatterPoint {
  x: number;
  y: number;
}

export interface ScatterAnswer {
  scatter?: { x?: number | null; y?: number | null }[];
  vegetativeIndex?: number | null;
}

export interface MeridianAnswer {
  elements?: Record<string, number>;
  meridians?: Record<string, number>;
  meta?: { disclaimer?: string };
}

export interface SpectrumBand {
  name: string;
  percent: number;
  rangeHz: [number, number];
}

export interface SpectrumAnswer {
  spectrum?: SpectrumBand[];
  meta?: { disclaimer?: string };
}

export interface HeatmapCell {
  x: number;
  y: number;
  value: number | null;
}

export interface PsychoAnswer {
  heatmap?: HeatmapCell[];
  psychoEmotionalIndex?: number;
  scale?: { legend?: string };
  meta?: { disclaimer?: string };
}
