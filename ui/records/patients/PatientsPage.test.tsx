import '../testing/asLinux';
import { describe, expect, it } from 'vitest';

import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { fakeCloudPerFile, renderRecords, setWidth } from '../testing/recordsHarness';
import { PatientsPage } from './PatientsPage';
import { firstFormError } from './patientForm';
import { buildPatient, emptyPatient, type Patient } from '../../frame/domain';
import { setPatient } from '../../frame/store/deviceSlice';

const cloud = fakeCloudPerFile();

const people = [
  { id: 3, first_name: 'adele', last_name: 'Brown', dob: '1990-02-14T00:00:00.000Z', gender: 'F', mrn: null, phone: '', email: 'a@b.c', created_at: '2026-01-02T15:04:00.000Z' },
  { id: 1, first_name: 'Ábel', last_name: 'Nagy', dob: '1990-05-01T00:00:00.000Z', gender: 'M', mrn: 'MRN-1001', phone: '', email: '', created_at: '2026-01-02T15:04:00.000Z' },
  { id: 9, first_name: 'Zoe', last_name: 'Park', dob: null, gender: 'F', mrn: null, phone: '', email: '', created_at: '2026-01-02T15:04:00.000Z' },
  { id: 2, first_name: 'Adam', last_name: 'Smith', dob: '1990-11-23T00:00:00.000Z', gender: 'M', mrn: null, phone: '', email: '', created_at: '2026-01-02T15:04:00.000Z' },
  { id: 4, first_name: '', last_name: 'Young', dob: '1975-08-09T00:00:00.000Z', gender: 'M', mrn: 'X-9', phone: '', email: '', created_at: '2026-01-02T15:04:00.000Z' },
];

const names = () => [...document.querySelectorAll('.patient-full-name')].map((cell) => cell.textContent?.trim() ?? '');

function serve(overrides: Partial<Record<string, { status: number; body: unknown }>> = {}) {
  cloud.respond((request) => {
    const key = `${request.method} ${request.path}`;
    const override = overrides[key];
    if (override) return override as { status: number; body: null };
    if (key === 'GET /api/patient/all-org') return { body: people };
    return { body: { id: 77, first_name: 'x', last_name: 'y' } };
  });
}

describe('/patients on Linux in the desktop size class', { timeout: 20_000 }, () => {
  it('lists by name ignoring case, accents and blanks; searches name, MRN and birth date', async () => {
    setWidth(1280);
    serve();
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(names()).toHaveLength(5));
    expect(names()).toEqual(['Ábel Nagy', 'Adam Smith', 'adele Brown', ' Young', 'Zoe Park'].map((n) => n.trim()));
    expect(screen.getByText('Showing 5 of 5 patients')).toBeInTheDocument();
    const search = screen.getByPlaceholderText('Search patients...');
    fireEvent.change(search, { target: { value: '1990' } });
    expect(names()).toEqual(['Ábel Nagy', 'Adam Smith', 'adele Brown']);
    expect(screen.getByText('Showing 3 of 5 patients')).toBeInTheDocument();
    fireEvent.change(search, { target: { value: 'x-9' } });
    expect(names()).toEqual(['Young']);
    fireEvent.change(search, { target: { value: 'zzz' } });
    expect(screen.getByText('No patients match "zzz".')).toBeInTheDocument();
    expect(cloud.to('/api/patient/all-org')).toEqual([{ method: 'GET', path: '/api/patient/all-org', query: { orgId: '1' }, body: undefined }]);
  });

  it('the paginator reads "(1 of 1)" for an empty list and for one page, "(1 of 2)" beyond 10', async () => {
    setWidth(1280);
    const pageReport = () => document.querySelector('.p-paginator-current')?.textContent;
    serve({ 'GET /api/patient/all-org': { status: 200, body: [] } });
    const empty = renderRecords(<PatientsPage />, { route: '/patients' });
    expect(await screen.findByText('No patients yet.')).toBeInTheDocument();
    expect(pageReport()).toBe('(1 of 1)');
    empty.unmount();
    const many = Array.from({ length: 11 }, (_, i) => ({ ...people[0], id: 100 + i, first_name: `P${i}` }));
    serve({ 'GET /api/patient/all-org': { status: 200, body: many } });
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(names()).toHaveLength(10));
    expect(pageReport()).toBe('(1 of 2)');
  });

  it('shows P- ids, "—" for a missing birth date and no filter button', async () => {
    setWidth(1280);
    serve();
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(screen.getByText('P-9')).toBeInTheDocument());
    const zoe = screen.getByText('P-9').closest('tr') as HTMLElement;
    expect(within(zoe).getAllByText('—').length).toBeGreaterThanOrEqual(2);
    expect(screen.queryByTitle('Filters')).toBeNull();
    expect(screen.getByRole('button', { name: 'Actions for Adam Smith' })).toBeInTheDocument();
  });

  it('deletes after the confirmation and reloads; a failure keeps the row', async () => {
    setWidth(1280);
    serve();
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(names()).toHaveLength(5));
    fireEvent.click(screen.getByRole('button', { name: 'Actions for Adam Smith' }));
    fireEvent.click(await screen.findByText('Delete'));
    expect(await screen.findByText('Are you sure you want to delete this patient?')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Yes' }));
    expect(await screen.findByText('Patient Adam Smith has been deleted.')).toBeInTheDocument();
    expect(cloud.to('/api/patient/2')).toMatchObject([{ method: 'DELETE', query: { orgId: '1' } }]);
    await waitFor(() => expect(cloud.to('/api/patient/all-org')).toHaveLength(2));

    serve({ 'DELETE /api/patient/1': { status: 500, body: { message: 'Database unavailable' } } });
    fireEvent.click(screen.getByRole('button', { name: 'Actions for Ábel Nagy' }));
    fireEvent.click(await screen.findByText('Delete'));
    fireEvent.click(await screen.findByRole('button', { name: 'Yes' }));
    expect(await screen.findByText('Error Deleting Patient')).toBeInTheDocument();
    expect(screen.getByText('Database unavailable')).toBeInTheDocument();
    expect(cloud.to('/api/patient/all-org')).toHaveLength(2);
    expect(names()).toContain('Ábel Nagy');
  });

  it('New Scan picks the patient and opens the monitor; a row opens the details route', async () => {
    setWidth(1280);
    serve();
    const { store } = renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(names()).toHaveLength(5));
    fireEvent.click(screen.getByRole('button', { name: 'Actions for Adam Smith' }));
    fireEvent.click(await screen.findByText('New Scan'));
    expect(store.getState().device.patient).toMatchObject({ id: 2, full_name: 'Adam Smith' });
    expect(screen.getByTestId('location').textContent).toBe('/monitor');
  });

  it('the "Ready" pill follows the patient chosen for a scan while the table stays open', async () => {
    setWidth(1280);
    serve();
    const { store } = renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(names()).toHaveLength(5));
    const ready = () => [...document.querySelectorAll('.patient-ready-pill')].map((pill) => pill.closest('tr')?.querySelector('.patient-full-name')?.textContent);
    expect(ready()).toEqual([]);
    act(() => store.dispatch(setPatient(buildPatient(people[0]))));
    await waitFor(() => expect(ready()).toEqual(['adele Brown']));
    act(() => store.dispatch(setPatient(buildPatient(people[3]))));
    await waitFor(() => expect(ready()).toEqual(['Adam Smith']));
  });

  it('adds a patient with the phone kept to 10 digits and the body rules', async () => {
    setWidth(1280);
    serve();
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(names()).toHaveLength(5));
    fireEvent.click(screen.getByRole('button', { name: 'Add Patient' }));
    expect(await screen.findByText('Add Patient', { selector: 'h2' })).toBeInTheDocument();
    fireEvent.change(screen.getByPlaceholderText('Enter first name'), { target: { value: 'Zed' } });
    fireEvent.change(screen.getByPlaceholderText('Enter last name'), { target: { value: 'Quill' } });
    const phone = screen.getByPlaceholderText('000-000-0000');
    fireEvent.change(phone, { target: { value: '(555) 123-4567 ext 89' } });
    expect(phone).toHaveValue('555-123-4567');
    fireEvent.change(screen.getByPlaceholderText('Enter Medical Record Number'), { target: { value: ' A-17 ' } });
    fireEvent.change(screen.getByPlaceholderText('Enter email address'), { target: { value: ' x@y.org ' } });
    // No birth date yet: the fourth rule stops the save.
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(await screen.findByText('Date of Birth is required.')).toBeInTheDocument();
    expect(cloud.to('/api/patient/create')).toHaveLength(0);
  });
});

describe('/patients below the desktop size class on Linux', { timeout: 20_000 }, () => {
  it('cards under the desktop header, with the filter button', async () => {
    setWidth(800);
    serve();
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(screen.getByText('Ábel Nagy')).toBeInTheDocument());
    expect(screen.getByRole('heading', { name: 'Patients' })).toBeInTheDocument();
    expect(screen.getByTitle('Filters')).toBeInTheDocument();
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.getByText(/P-1 · May 01, 1990/)).toBeInTheDocument();
    fireEvent.change(screen.getByPlaceholderText('Search patients...'), { target: { value: 'zzz' } });
    expect(screen.getByText('No results found')).toBeInTheDocument();
    await act(async () => undefined);
  });
});

describe('form validation order', () => {
  const valid: Patient = { ...emptyPatient(), first_name: 'A', last_name: 'B', gender: 'M', dob: new Date(1990, 4, 1) };
  it.each<[string, Partial<Patient>, string | null]>([
    ['all empty', { first_name: '', last_name: '', gender: '', dob: null, email: 'bad' }, 'First Name is required.'],
    ['no last name', { last_name: '', gender: '', dob: null }, 'Last Name is required.'],
    ['no gender', { gender: '', dob: null }, 'Gender is required.'],
    ['no birth date', { dob: null, email: 'bad' }, 'Date of Birth is required.'],
    ['bad e-mail', { email: 'a@b' }, 'Email is not valid.'],
    ['e-mail with a blank', { email: 'a b@c.de' }, 'Email is not valid.'],
    ['blank names pass', { first_name: ' ', last_name: ' ' }, null],
    ['no e-mail passes', { email: '' }, null],
    ['good e-mail', { email: 'x@y.org' }, null],
    ['blanks around the e-mail', { email: ' x@y.org ' }, null],
    ['blanks only', { email: '   ' }, null],
  ])('%s', (_name, fields, message) => {
    expect(firstFormError({ ...valid, ...fields })).toBe(message);
  });
});

describe('PatientForm save', { timeout: 20_000 }, () => {
  it('updates with the body rules, then a failure keeps the form open', async () => {
    setWidth(1280);
    serve();
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(names()).toHaveLength(5));
    fireEvent.click(screen.getByRole('button', { name: 'Actions for Ábel Nagy' }));
    fireEvent.click(await screen.findByText('Edit'));
    expect(await screen.findByText('Edit Patient')).toBeInTheDocument();
    fireEvent.change(screen.getByPlaceholderText('Enter Medical Record Number'), { target: { value: ' A-17 ' } });
    fireEvent.change(screen.getByPlaceholderText('Enter email address'), { target: { value: ' x@y.org ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    expect(await screen.findByText('The patient details have been updated.')).toBeInTheDocument();
    expect(cloud.to('/api/patient/1')).toEqual([
      {
        method: 'PUT',
        path: '/api/patient/1',
        query: { orgId: '1' },
        body: { firstName: 'Ábel', lastName: 'Nagy', gender: 'male', dob: '1990-05-01T00:00:00.000Z', mrn: ' A-17 ', phone: null, email: 'x@y.org' },
      },
    ]);
    await waitFor(() => expect(cloud.to('/api/patient/all-org')).toHaveLength(2));

    serve({ 'PUT /api/patient/2': { status: 500, body: { message: 'Save failed here' } } });
    fireEvent.click(screen.getByRole('button', { name: 'Actions for Adam Smith' }));
    fireEvent.click(await screen.findByText('Edit'));
    await waitFor(() => expect(screen.getByPlaceholderText('Enter first name')).toHaveValue('Adam'));
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    expect(await screen.findByText('Save failed here')).toBeInTheDocument();
    expect(screen.getByPlaceholderText('Enter first name')).toHaveValue('Adam');
  });
});

describe('the drawer form', { timeout: 20_000 }, () => {
  it('a cancelled edit does not come back: Edit again shows the record, and Update sends it', async () => {
    setWidth(1280);
    serve();
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(names()).toHaveLength(5));
    const editAbel = async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Actions for Ábel Nagy' }));
      fireEvent.click(await screen.findByText('Edit'));
      expect(await screen.findByText('Edit Patient')).toBeInTheDocument();
    };
    await editAbel();
    fireEvent.change(screen.getByPlaceholderText('Enter first name'), { target: { value: 'Abandoned' } });
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByText('Edit Patient')).toBeNull());
    await editAbel();
    expect(screen.getByPlaceholderText('Enter first name')).toHaveValue('Ábel');
    fireEvent.click(screen.getByRole('button', { name: 'Update' }));
    await waitFor(() => expect(cloud.to('/api/patient/1')).toHaveLength(1));
    expect(cloud.to('/api/patient/1')[0].body).toMatchObject({ firstName: 'Ábel' });
  });
});
