// "/dashboard" until the dashboard lands: who is signed in, in which clinic, and a way out.
import { useState } from 'react';
import { AppButton } from '../kit/controls/AppButton';
import { useSessionActions, type SessionServices } from '../session/useSessionActions';
import { useAppSelector } from '../store/storeHooks';

export function DashboardPlaceholder({ services }: { services?: Partial<SessionServices> }) {
  const { logout } = useSessionActions(services);
  const user = useAppSelector((state) => state.auth.user);
  const organization = useAppSelector((state) => state.auth.organization);
  const [error, setError] = useState<string | null>(null);
  return (
    <main className="dashboard-placeholder" data-testid="dashboard-page">
      <h1>Dashboard</h1>
      <p data-testid="signed-in-user">{user.email}</p>
      <p data-testid="current-organization" data-organization-id={organization.id ?? ''}>
        {organization.name}
      </p>
      <AppButton severity="secondary" onClick={() => logout().catch((e: unknown) => setError(e instanceof Error ? e.message : String(e)))}>
        Sign out
      </AppButton>
      {error ? <p role="alert">{error}</p> : null}
    </main>
  );
}
