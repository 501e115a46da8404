// "/edit-profile": the user's name, and the nearby-devices switch of system administrators.
import { useState } from 'react';
import { InputSwitch } from 'primereact/inputswitch';
import { AppButton, FormField, useStackBack, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { selectShowAllNearbyDevices, setShowAllNearbyDevices, setUser } from '../../frame/store/sessionSlice';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { AdminFrame } from '../common/AdminFrame';
import { useAdminServices } from '../common/AdminServices';
import { messageOr } from '../organization/failureText';
import { MAX_NAME_LENGTH, nameInitials, profileProblem } from './profileRules';

export function EditProfilePage() {
  const back = useStackBack();
  const user = useAppSelector((state) => state.auth.user);
  const showAll = useAppSelector((state) => selectShowAllNearbyDevices(state.auth));
  const dispatch = useAppDispatch();
  const { users } = useAdminServices();
  const toast = useToast();
  const stored = user.full_name ?? '';
  const [name, setName] = useState(stored);
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);
  const systemAdmin = user.id !== null && user.id !== undefined && user.system_role === 'admin';
  const initials = nameInitials(name.trim()) || nameInitials(stored);
  const answerScope = usePageScope();

  const save = async () => {
    const problem = profileProblem(name, stored);
    if (problem) {
      setError(problem);
      return;
    }
    setError('');
    // Answered after a sign-out, the new name would write the signed-out user back into the store.
    const scope = answerScope();
    setSaving(true);
    try {
      const answer = await users.updateMyProfile(name.trim());
      if (!scope.holds()) return;
      if (answer) dispatch(setUser({ ...answer }));
      toast.success('Your profile has been updated.');
      back();
    } catch (failure) {
      if (scope.holds()) setError(messageOr(failure, 'Failed to update your profile. Please try again.'));
    } finally {
      if (scope.holds()) setSaving(false);
    }
  };

  const trimmed = name.trim();
  return (
    <AdminFrame title="Edit Profile" line="Update the name shown across the app" back={{ label: 'Go back', onClick: back }}>
      <section className="admin-card">
        <div className="admin-person">
          <span className="admin-initials" aria-hidden="true">
            {initials || <i className="pi pi-user" />}
          </span>
          <span className="admin-person-text">
            <span>{trimmed || stored}</span>
            <span className="admin-person-sub">{user.email}</span>
          </span>
        </div>
      </section>
      <section className="admin-card admin-form">
        {error ? (
          <div className="admin-error-box" role="alert">
            {error}
          </div>
        ) : null}
        <FormField id="profile-name" label="Full name" placeholder="Enter your full name" value={name} onChangeText={(t) => setName(t.slice(0, MAX_NAME_LENGTH))} disabled={saving} />
        <div>
          <FormField id="profile-email" label="Email" value={user.email ?? ''} disabled />
          <i className="pi pi-lock" aria-hidden="true" />
          <p className="admin-note">Your email is tied to your sign-in and cannot be changed here. Contact support if you need to update it.</p>
        </div>
        <AppButton loading={saving} disabled={saving || trimmed === '' || trimmed === stored.trim()} onClick={() => void save()}>
          {saving ? 'Saving...' : 'Save Changes'}
        </AppButton>
      </section>
      {systemAdmin ? (
        <section className="admin-card">
          <div className="admin-row" style={{ borderBottom: 'none' }}>
            <div>
              <h2 className="admin-card-title">Show all nearby devices</h2>
              <p className="admin-card-line">
                List every device in Bluetooth range, not only the ones registered to this clinic. Devices connected this way are not reserved for this
                station. Only system admins see this option, and it turns back on when you sign out.
              </p>
            </div>
            <InputSwitch checked={showAll} onChange={() => dispatch(setShowAllNearbyDevices(!showAll))} aria-label="Show all nearby devices" />
          </div>
        </section>
      ) : null}
    </AdminFrame>
  );
}
