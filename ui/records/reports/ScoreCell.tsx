// The table's score: a small battery in the band colour, the rounded score and the band label.
import { scoreBandFor } from '../../frame/kit';
import { ABSENT } from '../common/format';

export function ScoreCell({ score }: { score: number | null | undefined }) {
  if (typeof score !== 'number' || !Number.isFinite(score)) return <span>{ABSENT}</span>;
  const band = scoreBandFor(score);
  const rounded = Math.round(score);
  const fill = Math.max(0, Math.min(100, score));
  return (
    <span className="score-cell" aria-label={`Score ${rounded}%, ${band.label}`}>
      <span className="score-battery" aria-hidden="true">
        <span className="score-battery-fill" style={{ width: `${fill}%`, background: band.color }} />
      </span>
      <span className="score-cell-text">
        <span style={{ color: band.color, fontWeight: 600 }}>{rounded}%</span>
        <span className="score-cell-label">{band.label}</span>
      </span>
    </span>
  );
}
