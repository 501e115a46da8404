// A round icon button inside a clickable row or card: its press does not also open the row.
import type { MouseEvent } from 'react';

export function RowButton({ label, icon, onPress }: { label: string; icon: string; onPress: (event: MouseEvent) => void }) {
  return (
    <button
      type="button"
      className="records-icon-button"
      aria-label={label}
      onClick={(event) => {
        event.stopPropagation();
        onPress(event);
      }}
    >
      <i className={icon} />
    </button>
  );
}
