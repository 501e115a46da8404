import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Provider } from 'react-redux';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { setOrganization, setUser } from '../store/sessionSlice';
import { DashboardPlaceholder } from './DashboardPlaceholder';
import { createFakeSession } from '../testing/fakeSession';

afterEach(() => {
  cleanup();
});

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

describe('the interim dashboard', () => {
  it('shows the user and the clinic, and signs out to the sign-in page keeping the clinic id', async () => {
    const session = createFakeSession();
    session.store.dispatch(setUser({ id: 41, email: 'ann@clinic.test' }));
    session.store.dispatch(setOrganization({ id: 12, name: 'North Clinic', role: 'owner' }));
    render(
      <Provider store={session.store}>
        <MemoryRouter initialEntries={['/dashboard']}>
          <Routes>
            <Route path="/dashboard" element={<DashboardPlaceholder services={session.services} />} />
            <Route path="/auth/login" element={<p>sign-in page</p>} />
          </Routes>
          <Where />
        </MemoryRouter>
      </Provider>,
    );
    expect(screen.getByTestId('signed-in-user')).toHaveTextContent('ann@clinic.test');
    expect(screen.getByTestId('current-organization')).toHaveTextContent('North Clinic');
    await userEvent.click(screen.getByRole('button', { name: 'Sign out' }));
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent('/auth/login'));
    expect(session.calls).toEqual(['clearTempPassword', 'releaseDevice', 'signOut']);
    expect(session.store.getState().auth.organization).toEqual({ id: 12, name: '' });
  });
});
