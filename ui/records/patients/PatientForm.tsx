// Adds or edits one patient: a drawer on wide layouts, a full screen on the screen stack.
import { useEffect, useState, type FormEvent } from 'react';
import { Sidebar } from 'primereact/sidebar';
import { AppButton, CancelButton, DateInput, FormField, KeyboardSafeContainer, SelectField, useLoadingDialog, useToast } from '../../frame/kit';
import { getPlatform } from '../../frame/platform/platformInfo';
import { usePageScope } from '../../frame/scope';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import type { Patient } from '../../frame/domain';
import { useRecordServices } from '../common/RecordServices';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { groupPhone, phoneEntry } from './patientBody';
import { GENDER_OPTIONS, copyPatient, endOfToday, firstFormError, saveTexts } from './patientForm';
import './patients.css';

export interface PatientFormProps {
  patient: Patient;
  visible?: boolean;
  asScreen?: boolean;
  onHide: () => void;
  onSaved: (isNew: boolean, patient: Patient) => void;
}

const DRAWER_WIDTH = 'min(520px, 100vw)';

export function PatientForm({ patient, visible = false, asScreen = false, onHide, onSaved }: PatientFormProps) {
  const { patients } = useRecordServices();
  const organization = useCurrentOrganization();
  const toast = useToast();
  const loading = useLoadingDialog();
  const [entry, setEntry] = useState<Patient>(() => copyPatient(patient));
  const open = asScreen || visible;
  // A save answers to the opening it was sent from: a form closed (or gone) meanwhile shows nothing more.
  const answerScope = usePageScope(open);

  // An open form always shows the record it was opened for: a new record, and every new opening
  // (the drawer may be opened again for the same record after a cancelled edit).
  useEffect(() => {
    if (open) setEntry(copyPatient(patient));
  }, [patient, open]);
  // Toasts (its own validation and save results among them) come in beside the open drawer, not over its title.
  const drawerOpen = visible && !asScreen;
  useEffect(() => {
    if (!drawerOpen) return;
    const root = document.documentElement.style;
    root.setProperty('--right-drawer-width', DRAWER_WIDTH);
    return () => {
      root.removeProperty('--right-drawer-width');
    };
  }, [drawerOpen]);

  const isNew = entry.id === null || entry.id === undefined;
  const texts = saveTexts(isNew);
  const set = <K extends keyof Patient>(key: K, value: Patient[K]) => setEntry((current) => ({ ...current, [key]: value }));

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    const problem = firstFormError(entry);
    if (problem) {
      toast.error(problem);
      return;
    }
    const scope = answerScope();
    loading.open(texts.busy);
    try {
      if (isNew) await patients.createPatient(entry, organization.id ?? '');
      else await patients.updatePatient(entry, organization.id ?? '');
      loading.close();
      if (!scope.holds()) return;
      toast.show({ type: 'success', title: 'Success', message: texts.done });
      onSaved(isNew, entry);
    } catch (error) {
      loading.close();
      if (!scope.holds()) return;
      toast.show({ type: 'error', title: 'Error', message: error instanceof Error ? error.message : String(error) });
    }
  };

  const fields = (
    <div className="patient-form-fields">
      <FormField id="pf-first" label="First Name" required placeholder="Enter first name" value={entry.first_name} onChangeText={(v) => set('first_name', v)} />
      <FormField id="pf-last" label="Last Name" required placeholder="Enter last name" value={entry.last_name} onChangeText={(v) => set('last_name', v)} />
      <SelectField
        id="pf-gender"
        inputId="pf-gender-input"
        label="Gender"
        required
        placeholder="Select gender"
        options={GENDER_OPTIONS}
        optionLabel="label"
        optionValue="value"
        value={entry.gender}
        onChangeValue={(v) => set('gender', v as string)}
      />
      <DateInput id="pf-dob" label="Date of Birth" required placeholder="Date of Birth" value={entry.dob} maxDate={endOfToday()} onChange={(d) => set('dob', d)} />
      <FormField id="pf-mrn" label="MRN" placeholder="Enter Medical Record Number" value={entry.mrn ?? ''} onChangeText={(v) => set('mrn', v)} />
      <FormField id="pf-phone" label="Phone Number" placeholder="000-000-0000" value={groupPhone(entry.phone)} onChangeText={(v) => set('phone', phoneEntry(v))} />
      <FormField id="pf-email" label="Email" placeholder="Enter email address" value={entry.email} onChangeText={(v) => set('email', v)} />
    </div>
  );

  const buttons = (
    <div className="patient-form-buttons">
      <CancelButton type="button" onClick={onHide} />
      <AppButton type="submit">{texts.button}</AppButton>
    </div>
  );

  if (asScreen) {
    return (
      <form className="patient-form-screen" onSubmit={submit} noValidate>
        <PageHeader title={texts.title} backButton modal onBack={onHide} />
        <div className="patient-form-column">{fields}</div>
        <KeyboardSafeContainer behavior="position" enabled={getPlatform() === 'ios'} className="patient-form-footer">
          {buttons}
        </KeyboardSafeContainer>
      </form>
    );
  }

  return (
    <Sidebar
      visible={visible}
      onHide={onHide}
      position="right"
      baseZIndex={1000}
      blockScroll
      className="patient-form-drawer"
      style={{ width: DRAWER_WIDTH }}
      header={<h2 className="patient-form-title">{texts.title}</h2>}
    >
      <form onSubmit={submit} noValidate>
        {fields}
        {buttons}
      </form>
    </Sidebar>
  );
}
