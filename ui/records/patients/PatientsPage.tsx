// Route "/patients": the clinic's patients with search, sorting, and New Scan, Edit and Delete.
import { useMemo, useRef, useState, type SyntheticEvent } from 'react';
import { useNavigate } from 'react-router';
import { ContextMenu } from 'primereact/contextmenu';
import { Sidebar } from 'primereact/sidebar';
import type { MenuItem } from 'primereact/menuitem';
import { AppButton, SearchBox, SelectField, useKeyboard, useLoadingDialog, useMessageDialog, useScreenStack, useToast } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { usePageScope } from '../../frame/scope';
import { setPatient } from '../../frame/store/deviceSlice';
import { emptyPatient, type Patient } from '../../frame/domain';
import { useAppDispatch, useAppSelector, useCurrentOrganization } from '../../frame/store/storeHooks';
import { useRecordServices } from '../common/RecordServices';
import { FilterButton } from '../common/FilterButton';
import '../common/records.css';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { ActionSheet, PullToRefresh } from '../lists';
import { PatientDetails } from '../patient/PatientDetails';
import { PatientCards } from './PatientCards';
import { usePatientEditor } from './usePatientEditor';
import { PatientsTable } from './PatientsTable';
import { CARD_SORTS, countLine, searchPatients, sortCards, type CardSort } from './patientList';
import { usePatientList } from './usePatientList';
import './patients.css';

export function PatientsPage() {
  const organization = useCurrentOrganization();
  const { patients, loading, reload } = usePatientList(organization.id);
  const { patients: service } = useRecordServices();
  const selectedId = useAppSelector((state) => state.device.patient.id);
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const layout = useLayoutMode();
  const stack = useScreenStack();
  const toast = useToast();
  const dialog = useMessageDialog();
  const loadingDialog = useLoadingDialog();
  const keyboard = useKeyboard();
  const menu = useRef<ContextMenu>(null);
  const answerScope = usePageScope();

  const [search, setSearch] = useState('');
  const [cardSort, setCardSort] = useState<CardSort | null>(null);
  const [actedOn, setActedOn] = useState<Patient>(emptyPatient);
  const [sheetOpen, setSheetOpen] = useState(false);
  const [sortOpen, setSortOpen] = useState(false);

  const searched = useMemo(() => searchPatients(patients, search), [patients, search]);
  const cards = useMemo(() => (cardSort ? sortCards(searched, cardSort) : searched), [searched, cardSort]);

  const view = (patient: Patient) => {
    if (stack) stack.push({ key: `patient-${patient.id}`, node: <PatientDetails id={patient.id ?? 0} onBack={() => stack.pop()} /> });
    else navigate(`/patient/?id=${patient.id}`);
  };

  const editor = usePatientEditor(() => void reload());
  const edit = editor.edit;

  const newScan = (patient: Patient) => {
    dispatch(setPatient(patient));
    navigate('/monitor');
  };

  const remove = (patient: Patient) =>
    dialog.open({
      title: 'Confirm Deletion',
      message: 'Are you sure you want to delete this patient?',
      buttons: [
        {
          label: 'Yes',
          severity: 'danger',
          onClick: async () => {
            // The spinner goes whatever happens; what the answer says is for this page only.
            const scope = answerScope();
            loadingDialog.open('Deleting patient...');
            try {
              await service.deletePatient(patient.id ?? 0, organization.id ?? '');
              loadingDialog.close();
              if (!scope.holds()) return;
              toast.show({ type: 'success', title: 'Patient Deleted', message: `Patient ${patient.full_name} has been deleted.` });
              void reload();
            } catch (error) {
              loadingDialog.close();
              if (scope.holds()) toast.show({ type: 'error', title: 'Error Deleting Patient', message: error instanceof Error ? error.message : String(error) });
            }
          },
        },
        { label: 'No', severity: 'secondary' },
      ],
    });

  const actions = (patient: Patient) => [
    { label: 'New Scan', icon: 'pi pi-heart', command: () => newScan(patient) },
    { label: 'Edit', icon: 'pi pi-pencil', command: () => edit(patient) },
    { separator: true as const },
    { label: 'Delete', icon: 'pi pi-trash', command: () => remove(patient), destructive: true },
  ];
  // The pop-up menu takes a new model only after it has painted the old one: its commands read the
  // patient at the time of the press, or a quick press could act on the previously opened row.
  const actedOnRef = useRef<Patient>(actedOn);
  const menuItems: MenuItem[] = actions(actedOn).map((item, index) =>
    'label' in item
      ? {
          label: item.label,
          icon: item.icon,
          command: () => {
            actions(actedOnRef.current)[index].command?.();
          },
          className: item.destructive ? 'records-menu-danger' : undefined,
        }
      : { separator: true },
  );

  const openMenu = (event: SyntheticEvent, patient: Patient) => {
    actedOnRef.current = patient;
    setActedOn(patient);
    menu.current?.show(event);
  };

  const count = <p className="records-count">{countLine(searched.length, patients.length)}</p>;
  const filterButton = <FilterButton icon="pi pi-sliders-h" count={cardSort ? 1 : 0} onClick={() => setSortOpen(true)} />;

  const header = layout.isDesktopOS ? (
    <div className="records-desktop-header">
      <div>
        <h1 className="records-page-title">Patients</h1>
        {count}
      </div>
      <div className="records-desktop-tools">
        <span className="records-search">
          <i className="pi pi-search" />
          <input type="search" placeholder="Search patients..." value={search} onChange={(e) => setSearch(e.target.value)} />
        </span>
        {!layout.isDesktop && filterButton}
        <AppButton severity="secondary" icon={`pi pi-refresh ${loading ? 'pi-spin' : ''}`} disabled={loading} onClick={() => void reload()}>
          {loading ? 'Refreshing...' : 'Refresh'}
        </AppButton>
        <AppButton icon="pi pi-plus" onClick={() => edit(emptyPatient())}>
          Add Patient
        </AppButton>
      </div>
    </div>
  ) : (
    <>
      <PageHeader title="Patients">
        <SearchBox value={search} onChangeText={setSearch} onClear={() => setSearch('')} placeholder="Search patients..." />
        {filterButton}
      </PageHeader>
      {count}
    </>
  );

  return (
    <div className="records-page patients-page">
      {header}
      {layout.isDesktop ? (
        <PatientsTable patients={searched} loading={loading} search={search} selectedId={selectedId} onView={view} onMenu={openMenu} />
      ) : (
        <PullToRefresh onRefresh={reload}>
          <PatientCards
            patients={cards}
            loading={loading}
            selectedId={selectedId}
            onView={view}
            onOptions={(p) => {
              actedOnRef.current = p;
              setActedOn(p);
              setSheetOpen(true);
            }}
          />
        </PullToRefresh>
      )}
      {/* The floating button would sit on the on-screen keyboard: hidden while it is up. */}
      {!layout.isDesktopOS && !keyboard.visible && (
        <AppButton
          className={`patients-add-floating ${layout.isTabletLayout ? 'patients-add-tablet' : ''}`}
          icon="pi pi-plus"
          onClick={() => edit(emptyPatient())}
        >
          Add Patient
        </AppButton>
      )}
      <ContextMenu ref={menu} model={menuItems} />
      <ActionSheet visible={sheetOpen} onHide={() => setSheetOpen(false)} items={actions(actedOn)} />
      <Sidebar visible={sortOpen} onHide={() => setSortOpen(false)} position="bottom" className="records-sort-sheet" header="Sort & Filter" baseZIndex={1000}>
        <SelectField
          id="patients-sort"
          label="Sort By"
          placeholder="Select sort order..."
          options={CARD_SORTS.map((s) => ({ label: s.label, value: s.label }))}
          optionLabel="label"
          optionValue="value"
          value={cardSort?.label}
          onChangeValue={(label) => setCardSort(CARD_SORTS.find((s) => s.label === label) ?? null)}
        />
        <div className="records-sheet-buttons">
          <AppButton
            severity="secondary"
            onClick={() => {
              setCardSort(null);
              setSortOpen(false);
            }}
          >
            Reset
          </AppButton>
          <AppButton onClick={() => setSortOpen(false)}>Apply</AppButton>
        </div>
      </Sidebar>
      {editor.drawer}
    </div>
  );
}
