// The round "Filters" button of the record lists, with a badge counting what is set.
export function FilterButton({ count, onClick, icon = 'pi pi-filter' }: { count: number; onClick: () => void; icon?: string }) {
  return (
    <button type="button" className="records-filter-button" title="Filters" aria-label="Filters" onClick={onClick}>
      <i className={icon} />
      {count > 0 && <span className="records-badge">{count}</span>}
    </button>
  );
}
