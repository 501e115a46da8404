// The members card: toolbar, the "Members" and "Pending Invitations" tabs, as a table or cards.
import { useState, type ReactNode } from 'react';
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
  return (
    <ListView
      items={admin.members}
      keyOf={(m) => m.id}
      testId="member-row"
      table={table}
      columns={[
        { header: 'Member', cell: (m) => <MemberPerson member={m} /> },
        { header: 'Role', cell: roleCell },
        { header: 'Actions', cell: (m) => <RemoveButton admin={admin} member={m} withHint /> },
      ]}
      card={(m) => (
        <>
          <MemberPerson member={m} />
          <div className="admin-row" style={{ borderBottom: 'none' }}>
            {roleCell(m)}
            <RemoveButton admin={admin} member={m} withHint={false} />
          </div>
        </>
      )}
    />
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
  return (
    <ListView
      items={admin.invitations}
      keyOf={(i) => i.id}
      testId="invitation-row"
      table={table}
      columns={[
        { header: 'Invitee', cell: invitee },
        { header: 'Role', cell: (i) => <RoleBadge role={i.role} /> },
        { header: 'Status', cell: () => <span className="admin-pill-pending">Pending</span> },
        { header: 'Expires', cell: (i) => shortDate(i.expires_at) },
        { header: 'Actions', cell: cancel },
      ]}
      card={(i) => (
        <>
          {invitee(i)}
          <div className="admin-row" style={{ borderBottom: 'none' }}>
            <RoleBadge role={i.role} />
            {cancel(i)}
          </div>
        </>
      )}
    />
  );
}

interface Column<T> {
  header: string;
  cell(item: T): ReactNode;
}

/** One list as a scrolling table (desktop frame) or as one card per item. */
function ListView<T>({ items, keyOf, testId, table, columns, card }: { items: T[]; keyOf(item: T): number; testId: string; table: boolean; columns: Column<T>[]; card(item: T): ReactNode }) {
  if (!table) {
    return (
      <div className="admin-form">
        {items.map((item) => (
          <div key={keyOf(item)} className="admin-member-card" data-testid={testId}>
            {card(item)}
          </div>
        ))}
      </div>
    );
  }
  return (
    <div className="admin-table-scroll">
      <table className="admin-table">
        <thead>
          <tr>
            {columns.map((c) => (
              <th key={c.header}>{c.header}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {items.map((item) => (
            <tr key={keyOf(item)} data-testid={testId}>
              {columns.map((c) => (
                <td key={c.header}>{c.cell(item)}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
