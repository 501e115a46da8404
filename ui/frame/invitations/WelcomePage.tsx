// "/auth/welcome": waiting invitations, and the choice to set up a clinic.
import { useState, type FormEvent } from 'react';
import { AuthButton, AuthDivider, AuthErrorBanner, AuthField, AuthLink, AuthPage } from '../auth/kit/AuthPageKit';
import { CLINIC_COUNTRY, type ClinicForm } from './clinicService';
import { UsStateSelect } from './UsStateSelect';
import { useWelcome } from './useWelcome';

type WelcomeApi = ReturnType<typeof useWelcome>;

export function WelcomePage() {
  const page = useWelcome();
  if (!page.opened) return <div className="auth-page" data-testid="welcome-page" aria-busy="true" />;
  return page.screen === 'clinic' ? <ClinicScreen page={page} /> : <ChooseScreen page={page} />;
}

function ChooseScreen({ page }: { page: WelcomeApi }) {
  const subtitle =
    page.list.length > 0
      ? 'A clinic invited you. Accept to start working with them.'
      : page.canCreateClinic
        ? 'Join your clinic or set up a new one.'
        : 'Join your clinic.';
  return (
    <AuthPage
      testId="welcome-page"
      title="Welcome to Velmora"
      subtitle={subtitle}
      content={
        <>
          <AuthErrorBanner message={page.banner} />
          {page.loading ? <i className="pi pi-spinner pi-spin" role="status" aria-label="Loading" /> : null}
          {page.list.map((invitation) => (
            <div className="auth-card" key={invitation.token} data-testid="invitation-card">
              <strong>{invitation.organizationName}</strong>
              <span>
                {invitation.invitedBy
                  ? `${invitation.invitedBy} invited you as ${invitation.role}.`
                  : `You were invited as ${invitation.role}.`}
              </span>
              <div className="auth-card-actions">
                <AuthButton
                  variant="secondary"
                  busy={page.answering?.token === invitation.token && !page.answering.accept}
                  disabled={page.answering !== null}
                  onClick={() => page.decline(invitation)}
                >
                  Decline
                </AuthButton>
                <AuthButton
                  busy={page.answering?.token === invitation.token && page.answering.accept}
                  disabled={page.answering !== null}
                  onClick={() => page.accept(invitation)}
                >
                  Accept
                </AuthButton>
              </div>
            </div>
          ))}
          {(page.checked || !page.loading) && page.list.length === 0 ? (
            <div className="auth-card">
              <strong>Joining a clinic?</strong>
              <span>{`Ask the clinic to invite ${page.email ?? 'your email'}. The invitation shows up here.`}</span>
              <AuthLink onClick={page.reload}>
                <i className={page.loading ? 'pi pi-refresh pi-spin' : 'pi pi-refresh'} aria-hidden="true" data-testid="check-again-icon" /> Check again
              </AuthLink>
            </div>
          ) : null}
          {page.canCreateClinic ? (
            <>
              <AuthDivider />
              <button type="button" className="auth-card auth-choice" onClick={page.openClinic}>
                <strong>I own a clinic</strong>
                <span>Set up your clinic, then invite your staff.</span>
              </button>
            </>
          ) : null}
        </>
      }
      footer={
        <>
          {`Signed in as ${page.email ?? '…'}.`} <AuthLink onClick={page.signOut}>Sign out</AuthLink>
        </>
      }
    />
  );
}

function ClinicScreen({ page }: { page: WelcomeApi }) {
  const [form, setForm] = useState<ClinicForm>({ name: '', ownerName: page.displayName, address: '', city: '', state: '', zip: '' });
  const [sending, setSending] = useState(false);
  const [banner, setBanner] = useState('');
  const field = (key: keyof ClinicForm) => (text: string) => setForm((f) => ({ ...f, [key]: text }));
  const locked = sending || page.clinicCreated;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (sending) return;
    setBanner('');
    setSending(true);
    const problem = await page.createClinic(form);
    if (problem) {
      setBanner(problem);
      setSending(false);
    }
  };

  return (
    <AuthPage
      testId="clinic-page"
      compactHeader
      title="Set up your clinic"
      onBack={sending || page.clinicCreated ? undefined : page.backToChoose}
      content={
        <form className="auth-content" onSubmit={(e) => void submit(e)} noValidate>
          <AuthErrorBanner message={banner} />
          <AuthField label="Clinic name" required value={form.name} onChangeText={field('name')} disabled={locked} />
          <AuthField label="Your name" value={form.ownerName} onChangeText={field('ownerName')} disabled={locked} autoComplete="name" />
          <AuthField label="Street address" value={form.address} onChangeText={field('address')} disabled={locked} autoComplete="street-address" />
          <AuthField label="City" value={form.city} onChangeText={field('city')} disabled={locked} />
          <UsStateSelect id="clinic-state" value={form.state} onChange={field('state')} placeholder="Select" disabled={locked} />
          <AuthField label="ZIP code" inputMode="numeric" value={form.zip} onChangeText={field('zip')} disabled={locked} autoComplete="postal-code" />
          <AuthField label="Country" value={CLINIC_COUNTRY} onChangeText={() => undefined} readOnly disabled />
          <AuthButton type="submit" busy={sending}>
            Create clinic
          </AuthButton>
        </form>
      }
    />
  );
}
