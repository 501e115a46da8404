import '../testing/asAndroid';
import { afterEach, describe, expect, it } from 'vitest';

import { act, screen, waitFor } from '@testing-library/react';
import { KEYBOARD_EVENT } from '../../frame/kit';
import { fakeCloudPerFile, renderRecords, setWidth } from '../testing/recordsHarness';
import { PatientsPage } from './PatientsPage';

const cloud = fakeCloudPerFile();

const ann = { id: 1, first_name: 'Ann', last_name: 'Lee', dob: '1990-05-01T00:00:00.000Z', gender: 'F', mrn: null, phone: '', email: '', created_at: '2026-01-02T15:04:00.000Z' };

function keyboard(height: number) {
  act(() => {
    window.__velmoraKeyboard = { height };
    window.dispatchEvent(new Event(KEYBOARD_EVENT));
  });
}

afterEach(() => {
  delete window.__velmoraKeyboard;
});

describe('/patients on a phone', { timeout: 20_000 }, () => {
  it('the floating "Add Patient" button hides while the on-screen keyboard is up', async () => {
    setWidth(390);
    cloud.respond(() => ({ body: [ann] }));
    renderRecords(<PatientsPage />, { route: '/patients' });
    await waitFor(() => expect(screen.getByText('Ann Lee')).toBeInTheDocument(), { timeout: 10_000 });
    expect(screen.getByRole('button', { name: 'Add Patient' })).toBeInTheDocument();
    keyboard(300);
    expect(screen.queryByRole('button', { name: 'Add Patient' })).toBeNull();
    keyboard(0);
    expect(screen.getByRole('button', { name: 'Add Patient' })).toBeInTheDocument();
  });
});
