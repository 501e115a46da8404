// The members card: toolbar, the "Members" and "Pending Invitations" tabs, as a table or cards.
import { useState } from 'react';
import { AppButton, LoadingIndicator } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { Initials, MemberPerson, RoleBadge, RoleCell } from './MemberPieces';
import { shortDate } from './organizationMember';
import { canChangeRoleOf, canRemove, removeHint } from './organizationRoles';
import type { OrganizationAdmin } from './useOrganizationAdmin';

type Tab = 'members' | 'invitations';

export function MembersCard({ admin, onAdd }: { admin: OrganizationAdmin; onAdd(): void }) {
  const { isDesktopOS } = useLayoutMode();
  const [tab, setTab] = useState<Tab>('members');
  const managing = admin.kind !== 'member';
  const shown: Tab = managing ? tab : 'members';
  const anyLoading = admin.membersLoading || admin.invitationsLoading;

  const toolbar = managing ? (
    <div className={`admin-toolbar ${isDesktopOS ? '' : 'admin-toolbar-stacked'}`}>
      <AppButton
        severity="secondary"
        icon="pi pi-refresh"
        disabled={anyLoading}
        onClick={() => void (shown === 'members' ? admin.loadMembers() : admin.loadInvitations())}
      >
        Refresh
      </AppButton>
      <AppButton icon="pi pi-user-plus" disabled={admin.organization.id === null} onClick={onAdd}>
        Add Member
      </AppButton>
    </div>
  ) : null;

  return (
    <section className="admin-card" aria-label="Members">
      {isDesktopOS ? null : toolbar}
      <div className="admin-desktop-header" style={{ justifyContent: 'space-between' }}>
        <div className="admin-tabs" role="tablist">
          <button type="button" role="tab" className="admin-tab" aria-selected={shown === 'members'} onClick={() => setTab('members')}>
            Members
          </button>
          {managing ? (
            <button type="button" role="tab" className="admin-tab" aria-selected={shown === 'invitations'} onClick={() => setTab('invitations')}>
              Pending Invitations
            </button>
          ) : null}
        </div>
        {isDesktopOS ? toolbar : null}
      </div>
      {shown === 'members' ? <MemberList admin={admin} table={isDesktopOS} /> : <InvitationList admin={admin} table={isDesktopOS} />}
    </section>
  );
}

function RemoveButton({ admin, member, withHint }: { admin: OrganizationAdmin; member: OrganizationAdmin['members'][number]; withHint: boolean }) {
  const running = admin.removing.has(member.id);
  return (
    <AppButton
      severity="danger"
      icon={running ? 'pi pi-spin pi-spinner' : 'pi pi-trash'}
      disabled={!canRemove(admin.kind, member, admin.viewerId) || running}
      title={withHint ? removeHint(member, admin.viewerId) : undefined}
      onClick={() => admin.remove(member)}
    >
      Remove
    </AppButton>
  );
}

function MemberList({ admin, table }: { admin: OrganizationAdmin; table: boolean }) {
  if (admin.membersLoading) return <LoadingIndicator />;
  if (admin.members.length === 0) return <p className="admin-empty">No members found for this organization.</p>;
  const roleCell = (member: OrganizationAdmin['members'][number]) => (
    <RoleCell
      member={member}
      editable={canChangeRoleOf(admin.kind, member, admin.viewerId)}
      busy={admin.roleChanging.has(member.id)}
      onChange={(role) => void admin.changeRole(member, role)}
    />
  );
  if (table) {
    return (
      <div className="admin-table-scroll">
        <table className="admin-table">
          <thead>
            <tr>
              <th>Member</th>
              <th>Role</th>
              <th>Actions</th>
            </tr>
          </thead>
          <tbody>
            {admin.members.map((member) => (
              <tr key={member.id} data-testid="member-row">
                <td>
                  <MemberPerson member={member} />
                </td>
                <td>{roleCell(member)}</td>
                <td>
                  <RemoveButton admin={admin} member={member} withHint />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    );
  }
  return (
    <div className="admin-form">
      {admin.members.map((member) => (
        <div key={member.id} className="admin-member-card" data-testid="member-row">
          <MemberPerson member={member} />
          <div className="admin-row" style={{ borderBottom: 'none' }}>
            {roleCell(member)}
            <RemoveButton admin={admin} member={member} withHint={false} />
          </div>
        </div>
      ))}
    </div>
  );
}

function InvitationList({ admin, table }: { admin: OrganizationAdmin; table: boolean }) {
  if (admin.invitationsLoading) return <LoadingIndicator />;
  if (admin.invitations.length === 0) return <p className="admin-empty">No pending invitations for this organization.</p>;
  const cancel = (invitation: OrganizationAdmin['invitations'][number]) => {
    const running = admin.cancelling.has(invitation.id);
    return (
      <AppButton
        severity="secondary"
        icon={running ? 'pi pi-spin pi-spinner' : undefined}
        disabled={running}
        title={table ? 'Cancel invitation' : undefined}
        onClick={() => admin.cancelInvitation(invitation)}
      >
        Cancel
      </AppButton>
    );
  };
  const invitee = (invitation: OrganizationAdmin['invitations'][number]) => (
    <span className="admin-person">
      <Initials text={invitation.email} />
      <span className="admin-person-text">
        <span>{invitation.email}</span>
        <span className="admin-person-sub">{`Invited: ${shortDate(invitation.created_at)}`}</span>
      </span>
    </span>
  );
  if (table) {
    return (
      <div className="admin-table-scroll">
        <table className="admin-table">
          <thead>
            <tr>
              <th>Invitee</th>
              <th>Role</th>
              <th>Status</th>
              <th>Expires</th>
              <th>Actions</th>
            </tr>
          </thead>
          <tbody>
            {admin.invitations.map((invitation) => (
              <tr key={invitation.id} data-testid="invitation-row">
                <td>{invitee(invitation)}</td>
                <td>
                  <RoleBadge role={invitation.role} />
                </td>
                <td>
                  <span className="admin-pill-pending">Pending</span>
                </td>
                <td>{shortDate(invitation.expires_at)}</td>
                <td>{cancel(invitation)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    );
  }
  return (
    <div className="admin-form">
      {admin.invitations.map((invitation) => (
        <div key={invitation.id} className="admin-member-card" data-testid="invitation-row">
          {invitee(invitation)}
          <div className="admin-row" style={{ borderBottom: 'none' }}>
            <RoleBadge role={invitation.role} />
            {cancel(invitation)}
          </div>
        </div>
      ))}
    </div>
  );
}
