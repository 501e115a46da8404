// Route "/reports": the clinic's report browser; a paged table on the desktop, endless cards elsewhere.
import { useContext, useMemo, useRef, useState, type SyntheticEvent } from 'react';
import { useNavigate } from 'react-router';
import type { ContextMenu } from 'primereact/contextmenu';
import { AppButton, LoadingIndicator, SearchBox, useScreenStack } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { SidebarContext } from '../../frame/layout/SidebarContext';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { ReportDetailsDialog, useReportDetailsView } from '../common/ReportDetailsSlot';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { PullToRefresh } from '../lists';
import { FilterButton } from '../common/FilterButton';
import { DateRangePicker } from './DateRangePicker';
import { ReportCard } from './ReportCard';
import { ReportFilterPanel } from './ReportFilterPanel';
import { ReportActionSheet, ReportContextMenu } from './ReportMenus';
import { ReportsTable } from './ReportsTable';
import { SendToClinicianDialog } from './SendToClinicianDialog';
import { VirtualReportGrid } from './VirtualReportGrid';
import { reportCountText } from './reportDisplay';
import type { Report, ReportPageQuery } from './reportRecords';
import { suggestFor, suggestionLabels } from './nameSuggestions';
import { useDebounced } from './useDebounced';
import { useReportFilterState } from './reportFilterState';
import { clinicianNames as namesOf, useReportFilters } from './useReportFilters';
import { useReportIdParam } from './useReportIdParam';
import { useReportList } from './useReportList';
import { useReportSending } from './useReportSending';
import '../common/records.css';
import './reports.css';

export const SEARCH_DEBOUNCE_MS = 300;
const TABLET_SIDEBAR_PX = 260;

export function ReportsPage() {
  const organization = useCurrentOrganization();
  const layout = useLayoutMode();
  // Outside the signed-in frame (a test, a harness page) there is no sidebar.
  const sidebarOpen = useContext(SidebarContext)?.isOpen ?? false;
  const stack = useScreenStack();
  const DetailsView = useReportDetailsView();
  const navigate = useNavigate();
  const filters = useReportFilters(organization.id);
  const f = useReportFilterState();
  const [search, setSearch] = useState('');
  const [suggestions, setSuggestions] = useState<string[]>([]);
  const [panelOpen, setPanelOpen] = useState(false);
  const [menuReport, setMenuReport] = useState<Report | null>(null);
  const [sheetOpen, setSheetOpen] = useState(false);
  const menu = useRef<ContextMenu>(null);
  const debounced = useDebounced(search, SEARCH_DEBOUNCE_MS).trim();

  const base = useMemo<ReportPageQuery>(
    () => ({
      limit: 32,
      sort: f.sort,
      search: debounced === '' ? undefined : debounced,
      patientId: f.patientId,
      clinicianId: f.clinicianId,
      mine: f.mine ? true : undefined,
      from: f.range?.from,
      to: f.range?.to,
    }),
    [f.sort, debounced, f.patientId, f.clinicianId, f.mine, f.range],
  );
  const list = useReportList({ organizationId: organization.id, base, paged: layout.isDesktopOS, initialRows: 25 });
  const sending = useReportSending(organization.id);
  const names = useMemo(() => namesOf(filters), [filters]);
  const labels = useMemo(() => suggestionLabels(filters.patients), [filters]);
  const patientOptions = useMemo(
    () => filters.patients.map((p) => ({ label: `${p.first_name ?? ''} ${p.last_name ?? ''}`.trim(), value: p.id })),
    [filters],
  );

  const pushReport = stack
    ? (id: number) => stack.push({ key: `report-${id}`, node: DetailsView ? <DetailsView reportId={id} asScreen onClose={() => stack.pop()} /> : null })
    : null;
  const details = useReportIdParam(pushReport);

  const searching = debounced !== '' || f.range !== null || f.activeCount > 0;
  const clearAll = () => {
    setSearch('');
    setSuggestions([]);
    f.clear();
  };

  // The pop-up menu paints its previous model first: its commands read the report at the time of the press.
  const menuReportRef = useRef<Report | null>(null);
  const chooseReport = (report: Report) => {
    menuReportRef.current = report;
    setMenuReport(report);
  };
  const actions = {
    toPatient: () => menuReportRef.current && void sending.sendToPatient(menuReportRef.current),
    toClinician: () => menuReportRef.current && sending.clinician.open(menuReportRef.current),
  };
  const openMenu = (event: SyntheticEvent, report: Report) => {
    chooseReport(report);
    menu.current?.show(event);
  };

  const filterButton = <FilterButton count={f.activeCount} onClick={() => setPanelOpen(true)} />;
  const searchBox = (
    <SearchBox
      value={search}
      placeholder="Search by patient name..."
      onChangeText={(text) => {
        setSearch(text);
        if (text === '') setSuggestions([]);
      }}
      onClear={() => {
        setSearch('');
        setSuggestions([]);
      }}
      suggestions={suggestions}
      onComplete={(typed) => setSuggestions(suggestFor(labels, typed))}
    />
  );

  const header = layout.isDesktopOS ? (
    <div className="records-desktop-header">
      <div>
        <h1 className="records-page-title">Reports</h1>
        <p className="records-count">View and manage patient reports · {reportCountText(list.total)}</p>
      </div>
      <div className="records-desktop-tools">
        {searchBox}
        {filterButton}
        <DateRangePicker range={f.range} onChange={f.setRange} />
        <AppButton severity="secondary" icon={`pi pi-refresh ${list.loading ? 'pi-spin' : ''}`} disabled={list.loading} onClick={() => void list.refresh()}>
          {list.loading ? 'Refreshing...' : 'Refresh'}
        </AppButton>
        <AppButton icon="pi pi-plus" onClick={() => navigate('/monitor')}>
          New Scan
        </AppButton>
      </div>
    </div>
  ) : (
    <>
      <PageHeader title="Reports">
        {searchBox}
        {filterButton}
      </PageHeader>
      <div className="reports-subline">
        <p className="records-count">
          Showing {list.reports.length} of {list.total} reports
        </p>
        <DateRangePicker range={f.range} onChange={f.setRange} />
      </div>
    </>
  );

  const gridWidth = layout.width - (layout.isTabletLayout && sidebarOpen ? TABLET_SIDEBAR_PX : 0);

  const body = layout.isDesktopOS ? (
    <ReportsTable
      {...list.table}
      emptyMessage={searching ? 'No reports match your search or filters.' : 'No reports yet.'}
      clinicianNames={names}
      sortBy={f.sort}
      selectedId={menuReport?.id ?? null}
      onSortChange={f.setSort}
      onRowClick={(r) => details.open(r.id)}
      onOptionsClick={openMenu}
      onContextMenu={openMenu}
    />
  ) : list.reports.length === 0 ? (
    list.loading ? (
      <LoadingIndicator />
    ) : (
      <div className="reports-empty">
        <p className="reports-empty-title">No sessions found</p>
        {searching && <p className="records-count">Try adjusting your filters or search term</p>}
        {(f.range !== null || f.activeCount > 0) && <AppButton onClick={clearAll}>Clear Filters</AppButton>}
      </div>
    )
  ) : (
    <PullToRefresh onRefresh={list.refresh}>
      <VirtualReportGrid
        reports={list.reports}
        width={gridWidth}
        onNearEnd={() => void list.loadMore()}
        watch={[list.loading, list.loadingMore]}
        footer={list.loadingMore ? <p className="records-count reports-more">Loading more reports...</p> : null}
        renderCard={(r) => (
          <ReportCard
            report={r}
            clinicianName={r.user_id !== null && r.user_id !== undefined ? names[String(r.user_id)] : undefined}
            selected={menuReport?.id === r.id}
            onClick={(report) => details.open(report.id)}
            onOptionsClick={(_event, report) => {
              chooseReport(report);
              setSheetOpen(true);
            }}
            onContextMenu={openMenu}
          />
        )}
      />
    </PullToRefresh>
  );

  return (
    <div className={`records-page reports-page ${layout.isDesktopOS ? '' : 'reports-page-cards'}`} data-keyboard-avoiding={layout.isDesktopOS ? undefined : ''}>
      {header}
      {body}
      <ReportFilterPanel
        visible={panelOpen}
        onHide={() => setPanelOpen(false)}
        clinicians={filters.clinicians}
        patientOptions={patientOptions}
        selectedPatientId={f.patientId}
        onPatientChange={f.setPatientId}
        {...f.panel}
        onClear={clearAll}
      />
      {/* The highlight follows the menu: a closed menu leaves no row or card marked. Its commands read the ref. */}
      <ReportContextMenu ref={menu} actions={actions} onHide={() => setMenuReport(null)} />
      <ReportActionSheet
        visible={sheetOpen}
        onHide={() => {
          setSheetOpen(false);
          setMenuReport(null);
        }}
        actions={actions}
      />
      <SendToClinicianDialog clinician={sending.clinician} />
      <ReportDetailsDialog reportId={details.openId} onClose={details.close} />
    </div>
  );
}
