// "/organization/edit-name": renames the current clinic (owners and managers).
import { useEffect, useState } from 'react';
import { useStore } from 'react-redux';
import { useNavigate } from 'react-router';
import { AppButton, FormField, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { setOrganization, setOrganizations } from '../../frame/store/sessionSlice';
import type { RootState } from '../../frame/store/stateStore';
import { useAppDispatch, useCurrentOrganization } from '../../frame/store/storeHooks';
import { AdminFrame } from '../common/AdminFrame';
import { useAdminServices } from '../common/AdminServices';
import { failureText } from './failureText';
import { viewerKind } from './organizationRoles';

export function EditOrganizationNamePage() {
  const navigate = useNavigate();
  const organization = useCurrentOrganization();
  const dispatch = useAppDispatch();
  const store = useStore<RootState>();
  const answerScope = usePageScope();
  const { organizations: service } = useAdminServices();
  const toast = useToast();
  const [name, setName] = useState(organization.name);
  const [saving, setSaving] = useState(false);

  useEffect(() => setName(organization.name), [organization.id, organization.name]);

  const trimmed = name.trim();
  const save = async () => {
    if (trimmed === '' || organization.id === null) {
      toast.warning('Organization name cannot be empty.');
      return;
    }
    if (trimmed === organization.name) return;
    // A rename answered after a sign-out or a switch writes no clinic back into the store.
    const scope = answerScope();
    setSaving(true);
    try {
      await service.updateOrganizationName(organization.id, trimmed);
      if (!scope.holds()) return;
      const id = organization.id;
      const { organization: current, organizations: listed } = store.getState().auth;
      dispatch(setOrganizations(listed.map((o) => ({ ...o, name: o.id === id ? trimmed : o.name }))));
      dispatch(setOrganization({ ...current, name: trimmed }));
      toast.success('Organization name updated.');
      navigate('/organization');
    } catch (error) {
      if (scope.holds()) toast.error(failureText(error, 'Failed to update the name.'));
    } finally {
      if (scope.holds()) setSaving(false);
    }
  };

  return (
    <AdminFrame
      title="Organization Name"
      line="What your clinic is called across Velmora"
      back={{ label: 'Back to organization', onClick: () => navigate('/organization') }}
    >
      <section className="admin-card">
        {viewerKind(organization.role) === 'member' ? (
          <p>Only an owner or an admin can change the organization name.</p>
        ) : (
          <div className="admin-form">
            <FormField id="organization-name" label="Name" placeholder="Organization Name" value={name} onChangeText={setName} disabled={saving} />
            <div className="admin-buttons">
              <AppButton severity="secondary" onClick={() => navigate('/organization')}>
                Cancel
              </AppButton>
              <AppButton
                loading={saving}
                disabled={saving || organization.id === null || trimmed === '' || trimmed === organization.name}
                onClick={() => void save()}
              >
                Save
              </AppButton>
            </div>
          </div>
        )}
      </section>
    </AdminFrame>
  );
}
