// "/join/" + token: one invitation, drawn in the sign-in pages' frame in each of its states.
import { useLocation } from 'react-router';
import { AuthButton, AuthErrorBanner, AuthPage } from '../auth/kit/AuthPageKit';
import { joinRoleWord } from './roleWords';
import { joinTokenOf, useJoinInvitation, type JoinState } from './useJoinInvitation';

const FINISHED: Readonly<Record<string, { title: string; text: string }>> = {
  accepted: { title: 'Already accepted', text: 'You are already part of this clinic.' },
  declined: { title: 'Invitation declined', text: 'You declined this invitation. Ask the clinic to send a new one if that was a mistake.' },
  cancelled: { title: 'Invitation cancelled', text: 'The clinic cancelled this invitation. Ask them to send a new one.' },
  expired: { title: 'Invitation expired', text: 'This invitation is no longer valid. Ask the clinic to send a new one.' },
};

export function JoinPage() {
  // React Router decodes route parameters itself and leaves undecodable ones raw: the raw
  // segment is read and decoded here, once.
  const { pathname } = useLocation();
  const page = useJoinInvitation(joinTokenOf(pathname));
  return <JoinView state={page.state} page={page} />;
}

type JoinPageApi = ReturnType<typeof useJoinInvitation>;

function GoToVelmora({ page }: { page: JoinPageApi }) {
  return <AuthButton onClick={page.leave}>Go to Velmora</AuthButton>;
}

function JoinView({ state, page }: { state: JoinState; page: JoinPageApi }) {
  switch (state.kind) {
    case 'loading':
      return (
        <AuthPage
          testId="join-page"
          compactHeader
          title="Opening your invitation"
          content={<i className="pi pi-spinner pi-spin auth-spinner" role="status" aria-label="Loading" />}
        />
      );
    case 'missing':
      return (
        <AuthPage
          testId="join-page"
          title="Invitation not found"
          subtitle="This link does not match any invitation. Check that you opened the full link from the email."
          content={<GoToVelmora page={page} />}
        />
      );
    case 'failed':
      return (
        <AuthPage
          testId="join-page"
          title="Could not open the invitation"
          content={
            <>
              <AuthErrorBanner message={state.message} />
              <AuthButton onClick={page.retry}>Try again</AuthButton>
            </>
          }
        />
      );
    case 'mismatch':
      return (
        <AuthPage
          testId="join-page"
          title="Use the invited account"
          subtitle={
            <>
              {`This invitation was sent to ${state.invitedEmail}.`} {state.signedInAs ? `You are signed in as ${state.signedInAs}. ` : ''}
              Sign in with the address the invitation was sent to and this link will open again.
            </>
          }
          content={
            <>
              <AuthButton onClick={page.switchAccount}>Switch account</AuthButton>
              <AuthButton variant="secondary" onClick={page.skip}>
                Skip, it&apos;s not for me
              </AuthButton>
            </>
          }
        />
      );
    case 'ready': {
      const { invitation } = state;
      const finished = FINISHED[invitation.status];
      if (finished) {
        return <AuthPage testId="join-page" title={finished.title} subtitle={finished.text} content={<GoToVelmora page={page} />} />;
      }
      return (
        <AuthPage
          testId="join-page"
          title={`Join ${invitation.organizationName}`}
          subtitle={invitation.invitedBy ? `${invitation.invitedBy} invited you to their clinic on Velmora.` : 'You were invited to this clinic on Velmora.'}
          content={
            <>
              <dl className="auth-details">
                <dt>Clinic</dt>
                <dd>{invitation.organizationName}</dd>
                <dt>Your role</dt>
                <dd>{joinRoleWord(invitation.role)}</dd>
                {invitation.invitedBy ? (
                  <>
                    <dt>Invited by</dt>
                    <dd>{invitation.invitedBy}</dd>
                  </>
                ) : null}
                <dt>Sent to</dt>
                <dd className="auth-mono">{invitation.email}</dd>
              </dl>
              <p className="auth-help">Accepting gives you access to this clinic&apos;s patients, scans and reports.</p>
              <AuthErrorBanner message={page.banner} />
              <AuthButton busy={page.running === 'accept'} disabled={page.running !== null} onClick={page.accept}>
                Accept invitation
              </AuthButton>
              <AuthButton variant="secondary" busy={page.running === 'decline'} disabled={page.running !== null} onClick={page.decline}>
                Decline
              </AuthButton>
            </>
          }
          footer={`Signed in as ${invitation.email}`}
        />
      );
    }
  }
}
