// "/organization/edit-name": renames the current clinic (owners and managers).
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { AppButton, FormField, useToast } from '../../frame/kit';
import { setOrganization, setOrganizations } from '../../frame/store/sessionSlice';
import { useAppDispatch, useAppSelector, useCurrentOrganization } from '../../frame/store/storeHooks';
import { AdminFrame } from '../common/AdminFrame';
import { useAdminServices } from '../common/AdminServices';
import { failureText } from './failureText';
import { viewerKind } from './organizationRoles';

export function EditOrganizationNamePage() {
  const navigate = useNavigate();
  const organization = useCurrentOrganization();
  const organizations = useAppSelector((state) => state.auth.organizations);
  const dispatch = useAppDispatch();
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
    setSaving(true);
    try {
      await service.updateOrganizationName(organization.id, trimmed);
      const id = organization.id;
      dispatch(setOrganizations(organizations.map((o) => ({ ...o, name: o.id === id ? trimmed : o.name }))));
      dispatch(setOrganization({ ...organization, name: trimmed }));
      toast.success('Organization name updated.');
      navigate('/organization');
    } catch (error) {
      toast.error(failureText(error, 'Failed to update the name.'));
    } finally {
      setSaving(false);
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
