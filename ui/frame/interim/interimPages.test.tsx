import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Provider } from 'react-redux';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { setOrganization, setUser } from '../store/sessionSlice';
import { DashboardPlaceholder } from './DashboardPlaceholder';
import { installFakeBridge } from '../testing/fakeBridge';
import { createFakeSession } from '../testing/fakeSession';
import { LoginPlaceholder } from './LoginPlaceholder';

let uninstall: (() => void) | undefined;
afterEach(() => {
  cleanup();
  uninstall?.();
});

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function show(platform: string) {
  const bridge = installFakeBridge({ platform });
  uninstall = bridge.uninstall;
  render(
    <MemoryRouter initialEntries={['/auth/login']}>
      <LoginPlaceholder services={createFakeSession().services} />
    </MemoryRouter>,
  );
  return bridge;
}

describe('the interim sign-in page', () => {
  it('holds both buttons; an error goes on the error line and a new press clears it', async () => {
    const bridge = show('linux');
    bridge.on('plugin:auth-session|start', () => 'velmora://auth/callback?code=C&state=not-this-one');
    expect(screen.getByRole('button', { name: /Continue with Google/ })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Continue with Apple/ })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: /Continue with Google/ }));
    await waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent('This sign-in link has expired. Please try again.'));

    bridge.on('plugin:auth-session|start', () => new Promise(() => undefined));
    await userEvent.click(screen.getByRole('button', { name: /Continue with Apple/ }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('offers no Apple button on android', () => {
    show('android');
    expect(screen.getAllByRole('button')).toHaveLength(1);
  });
});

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
