// "/organization": the clinic's details, members, pending invitations and the danger zone.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { AppButton } from '../../frame/kit';
import { AdminFrame } from '../common/AdminFrame';
import { MailLink, supportEmail } from '../support/supportMail';
import { AddMemberDialog } from './AddMemberDialog';
import { MembersCard } from './MembersCard';
import { useOrganizationAdmin, type OrganizationAdmin } from './useOrganizationAdmin';

export function OrganizationPage() {
  const admin = useOrganizationAdmin();
  const [adding, setAdding] = useState(false);
  return (
    <AdminFrame title="Organization Settings" line="Manage your organization details and members" mobileTitle="Organization" className="organization-page">
      <DetailsCard admin={admin} />
      <MembersCard admin={admin} onAdd={() => setAdding(true)} />
      <DangerZone admin={admin} />
      <AddMemberDialog visible={adding} sending={admin.inviting} onClose={() => setAdding(false)} onInvite={admin.invite} />
    </AdminFrame>
  );
}

function DetailsCard({ admin }: { admin: OrganizationAdmin }) {
  const navigate = useNavigate();
  const { abilities } = admin;
  return (
    <section className="admin-card" aria-label="Details">
      <div className="admin-row">
        <div>
          <div className="admin-row-label">Name</div>
          <div className="admin-row-value">{admin.organization.name || 'Not set'}</div>
        </div>
        {abilities.editName ? (
          <AppButton severity="secondary" onClick={() => navigate('/organization/edit-name')}>
            Edit
          </AppButton>
        ) : null}
      </div>
      <div className="admin-row">
        <div>
          <div className="admin-row-label">Address</div>
          <div className="admin-row-value" data-testid="address-value">
            {admin.addressLoading ? 'Loading…' : admin.addressText.length > 0 ? admin.addressText.join('\n') : 'Not set'}
          </div>
        </div>
        {abilities.editAddress ? (
          <AppButton severity="secondary" onClick={() => navigate('/organization/edit-address')}>
            Edit
          </AppButton>
        ) : null}
      </div>
    </section>
  );
}

function DangerZone({ admin }: { admin: OrganizationAdmin }) {
  return (
    <section className="admin-card admin-danger" aria-label="Danger Zone">
      <h2 className="admin-card-title admin-danger-title">Danger Zone</h2>
      <p className="admin-card-line">Irreversible actions that affect organization access and ownership.</p>
      {admin.kind === 'owner' ? (
        <>
          <div className="admin-row">
            <div>
              <div>Transfer Organization</div>
              <p className="admin-card-line">
                Need to transfer ownership to another member? Contact <MailLink>{supportEmail}</MailLink> and we will move it for you.
              </p>
            </div>
          </div>
          <div className="admin-row">
            <div>
              <div>Delete Organization</div>
              <p className="admin-card-line">Permanently delete this organization and all associated access.</p>
            </div>
            <AppButton severity="danger" loading={admin.deleting} disabled={admin.deleting} onClick={admin.deleteOrganization}>
              Delete Organization
            </AppButton>
          </div>
        </>
      ) : (
        <div className="admin-row">
          <div>
            <div>Leave Organization</div>
            <p className="admin-card-line">Remove yourself from this organization.</p>
          </div>
          <AppButton severity="danger" className="p-button-outlined" loading={admin.leaving} disabled={admin.leaving} onClick={admin.leave}>
            Leave Organization
          </AppButton>
        </div>
      )}
    </section>
  );
}
