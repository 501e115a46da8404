import { afterEach, describe, expect, it } from 'vitest';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, useLocation } from 'react-router';
import { createFakeSession } from '../testing/fakeSession';
import { useSessionActions, type SessionServices } from './useSessionActions';

afterEach(cleanup);

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function SignInProbe({ name, services, email }: { name: string; services: SessionServices; email: string }) {
  const { loading, doSignIn } = useSessionActions(services);
  return (
    <button type="button" data-testid={name} onClick={() => void doSignIn(email).catch(() => undefined)}>
      {loading ? 'loading' : 'idle'}
    </button>
  );
}

describe('useSessionActions', () => {
  it('each component has its own loading flag; it stays set after a successful sign-in and clears on failure', async () => {
    const session = createFakeSession();
    const release = session.holdSync();
    const failing = createFakeSession();
    failing.services.users.syncUser = async () => {
      throw new Error('Server down');
    };
    render(
      <MemoryRouter initialEntries={['/auth/login']}>
        <SignInProbe name="a" services={session.services} email="a@clinic.test" />
        <SignInProbe name="b" services={failing.services} email="b@clinic.test" />
        <Where />
      </MemoryRouter>,
    );
    await userEvent.click(screen.getByTestId('a'));
    expect(screen.getByTestId('a')).toHaveTextContent('loading');
    expect(screen.getByTestId('b')).toHaveTextContent('idle');

    await userEvent.click(screen.getByTestId('b'));
    await waitFor(() => expect(failing.calls).toContain('signOut'));
    expect(screen.getByTestId('b')).toHaveTextContent('idle');

    await act(async () => release());
    await waitFor(() => expect(screen.getByTestId('where')).toHaveTextContent('/dashboard'));
    expect(screen.getByTestId('a')).toHaveTextContent('loading');
  });
});
