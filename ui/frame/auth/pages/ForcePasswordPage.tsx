// "/auth/force-password": the user chooses their own password in place of the temporary one.
import { useState, type FormEvent } from 'react';
import { useForcePassword } from '../hooks/useForcePassword';
import { AuthButton, AuthErrorBanner, AuthField, AuthLink, AuthPage } from '../kit/AuthPageKit';

export function ForcePasswordPage() {
  const page = useForcePassword();
  const [showTemporary, setShowTemporary] = useState(false);
  const [showNew, setShowNew] = useState(false);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    page.submit();
  };
  return (
    <AuthPage
      testId="force-password-page"
      title="Choose a new password"
      subtitle={
        page.asks
          ? 'Your account was set up with a temporary password. Enter it once, then choose your own.'
          : 'Your account was set up with a temporary password. Choose your own to continue.'
      }
      content={
        <form className="auth-content" onSubmit={submit} noValidate>
          <AuthErrorBanner message={page.banner} />
          {page.asks ? (
            <AuthField
              label="Temporary password"
              type={showTemporary ? 'text' : 'password'}
              placeholder="The password we emailed you"
              value={page.form.temporary}
              onChangeText={page.field('temporary')}
              disabled={page.busy}
              autoComplete="current-password"
              eye={{ shown: showTemporary, onToggle: () => setShowTemporary((s) => !s), showName: 'Show temporary password', hideName: 'Hide temporary password' }}
            />
          ) : null}
          <AuthField
            label="New password"
            type={showNew ? 'text' : 'password'}
            placeholder="At least 8 characters"
            value={page.form.password}
            onChangeText={page.field('password')}
            disabled={page.busy}
            autoComplete="new-password"
            eye={{ shown: showNew, onToggle: () => setShowNew((s) => !s), showName: 'Show new password', hideName: 'Hide new password' }}
          />
          <AuthField
            label="Confirm new password"
            type={showNew ? 'text' : 'password'}
            placeholder="Repeat your new password"
            value={page.form.confirm}
            onChangeText={page.field('confirm')}
            disabled={page.busy}
            autoComplete="new-password"
          />
          <AuthButton type="submit" busy={page.busy} busyLabel="Updating...">
            Set new password
          </AuthButton>
        </form>
      }
      footer={
        <>
          Not your account?{' '}
          <AuthLink onClick={page.signOut} disabled={page.busy}>
            Sign out
          </AuthLink>
        </>
      }
    />
  );
}
