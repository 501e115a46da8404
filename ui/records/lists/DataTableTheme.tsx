// The style sheet that turns the kit's data table into one dark card, scoped to a class name,
// and the record tables' paginator whose rows-per-page panel that sheet styles.
import { Dropdown, type DropdownChangeEvent } from 'primereact/dropdown';
import type { PaginatorTemplate } from 'primereact/paginator';

const BLUE_TINT = 'rgba(10, 132, 255, 0.12)';
const BLUE_TINT_HOVER = 'rgba(10, 132, 255, 0.18)';
const BLUE_TEXT = '#7cc0ff';
const CURRENT = 'rgba(10, 132, 255, 0.16)';

/** The style text for tables carrying `className` (and their "-rows-panel" dropdown panel). */
export function dataTableTheme(className: string): string {
  const t = `.${className}`;
  // The class twice on the table element outranks the kit's light theme in every state.
  const tt = `.${className}.${className}`;
  return `
${t}, ${t} .p-datatable-wrapper, ${t} .p-datatable-table, ${t} .p-datatable-thead, ${t} .p-datatable-tbody,
${t} .p-datatable-tfoot, ${t} .p-datatable-header, ${t} .p-datatable-footer {
  background: transparent !important;
  color: var(--text-primary);
}
${t} .p-datatable-header, ${t} .p-datatable-footer { border-color: var(--border) !important; }
${tt} .p-datatable-thead > tr > th {
  background: var(--surface-2) !important;
  color: rgba(255, 255, 255, 0.52) !important;
  font-size: 13px !important;
  font-weight: 600 !important;
  border-color: var(--border) !important;
}
${tt} .p-datatable-thead > tr > th.p-sortable-column .p-sortable-column-icon { color: rgba(255, 255, 255, 0.35) !important; }
${tt} .p-datatable-thead > tr > th.p-sortable-column:not(.p-highlight):hover {
  background: var(--surface-3) !important;
  color: #ffffff !important;
}
${tt} .p-datatable-thead > tr > th.p-sortable-column:not(.p-highlight):hover .p-sortable-column-icon { color: rgba(255, 255, 255, 0.7) !important; }
${tt} .p-datatable-thead > tr > th.p-sortable-column.p-highlight {
  background: ${BLUE_TINT} !important;
  color: ${BLUE_TEXT} !important;
}
${tt} .p-datatable-thead > tr > th.p-sortable-column.p-highlight .p-sortable-column-icon { color: ${BLUE_TEXT} !important; }
${tt} .p-datatable-thead > tr > th.p-sortable-column.p-highlight:hover { background: ${BLUE_TINT_HOVER} !important; }
${tt} .p-datatable-thead > tr > th.p-sortable-column:focus { box-shadow: none !important; outline: none !important; }
${tt} .p-datatable-thead > tr > th.p-sortable-column:focus-visible { box-shadow: inset 0 0 0 2px rgba(10, 132, 255, 0.45) !important; }
${tt} .p-datatable-tbody > tr,
${tt} .p-datatable-tbody > tr:hover,
${tt} .p-datatable-tbody > tr.p-highlight,
${tt} .p-datatable-tbody > tr:active {
  background: transparent !important;
  transition: none !important;
  color: var(--text-primary) !important;
}
${tt} .p-datatable-tbody > tr > td {
  border-color: var(--border) !important;
  transition: background-color var(--dur-fast) var(--ease-apple);
}
${tt} .p-datatable-tbody > tr:hover > td { background: var(--surface-3) !important; }
${tt} .p-datatable-emptymessage > td { color: rgba(255, 255, 255, 0.45) !important; }
${t} .p-paginator {
  background: transparent !important;
  border: none !important;
  border-top: 1px solid var(--border) !important;
}
${t} .p-paginator .p-paginator-page, ${t} .p-paginator .p-paginator-first, ${t} .p-paginator .p-paginator-prev,
${t} .p-paginator .p-paginator-next, ${t} .p-paginator .p-paginator-last, ${t} .p-paginator .p-dropdown-label,
${t} .p-paginator .p-paginator-current {
  color: rgba(255, 255, 255, 0.8) !important;
  background: transparent !important;
}
${t} .p-paginator button:not(.p-highlight):not(:disabled):hover { background: rgba(255, 255, 255, 0.06) !important; color: #ffffff !important; }
${t} .p-paginator .p-paginator-page.p-highlight { background: ${CURRENT} !important; color: ${BLUE_TEXT} !important; }
${t} .p-paginator .p-dropdown {
  background: rgba(255, 255, 255, 0.04) !important;
  border: 1px solid rgba(255, 255, 255, 0.1) !important;
}
${t} .p-paginator .p-dropdown:hover { border-color: rgba(255, 255, 255, 0.16) !important; }
${t}-rows-panel {
  background: var(--surface-2) !important;
  border: 1px solid var(--border) !important;
  box-shadow: 0 20px 60px rgba(0, 0, 0, 0.35) !important;
}
${t}-rows-panel .p-dropdown-item { color: rgba(255, 255, 255, 0.85) !important; }
${t}-rows-panel .p-dropdown-item:not(.p-highlight):hover { background: rgba(255, 255, 255, 0.06) !important; }
${t}-rows-panel .p-dropdown-item.p-highlight { background: ${CURRENT} !important; color: ${BLUE_TEXT} !important; }
`;
}

/** The style element to place next to a table carrying the class. */
export function DataTableTheme({ className }: { className: string }) {
  return <style data-table-theme={className}>{dataTableTheme(className)}</style>;
}

const PAGINATOR_LAYOUT = 'FirstPageLink PrevPageLink PageLinks NextPageLink LastPageLink RowsPerPageDropdown CurrentPageReport';

/**
 * The paginator of a table carrying `className`. The kit's own rows-per-page dropdown takes no
 * class for its panel, so it is drawn here with the "-rows-panel" class the theme styles.
 */
export function themedPaginator(className: string): PaginatorTemplate {
  return {
    layout: PAGINATOR_LAYOUT,
    RowsPerPageDropdown: (options) => (
      <Dropdown
        value={options.value}
        options={options.options}
        onChange={(event: DropdownChangeEvent) => options.onChange(event as unknown as Parameters<typeof options.onChange>[0])}
        appendTo={options.appendTo}
        disabled={options.disabled}
        aria-label="Rows per page"
        panelClassName={`${className}-rows-panel`}
      />
    ),
  };
}
