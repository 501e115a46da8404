// Small pieces of the member and invitation lists: initials, person cell, role badge and role cell.
import { Dropdown } from 'primereact/dropdown';
import { capitalized, initialsOf, memberEmail, memberName, roleBadgeLook, type OrganizationMember } from './organizationMember';
import { ASSIGNABLE_ROLES } from './organizationRoles';

export function Initials({ text }: { text: string }) {
  return (
    <span className="admin-initials" aria-hidden="true">
      {initialsOf(text)}
    </span>
  );
}

export function RoleBadge({ role }: { role: string }) {
  const look = roleBadgeLook(role);
  return (
    <span className="admin-badge" style={{ background: look.background, color: look.color }}>
      {capitalized(role)}
    </span>
  );
}

export function MemberPerson({ member }: { member: OrganizationMember }) {
  const name = memberName(member);
  return (
    <span className="admin-person">
      <Initials text={name} />
      <span className="admin-person-text">
        <span>{name}</span>
        <span className="admin-person-sub">{memberEmail(member)}</span>
      </span>
    </span>
  );
}

const ROLE_OPTIONS = ASSIGNABLE_ROLES.map((role) => ({ label: capitalized(role), value: role }));

export interface RoleCellProps {
  member: OrganizationMember;
  editable: boolean;
  busy: boolean;
  onChange(role: string): void;
}

export function RoleCell({ member, editable, busy, onChange }: RoleCellProps) {
  if (!editable) return <RoleBadge role={member.role} />;
  return (
    <Dropdown
      value={member.role.toLowerCase()}
      options={ROLE_OPTIONS}
      // A role the list does not offer ("viewer") still reads as itself, not as an empty field.
      placeholder={capitalized(member.role)}
      disabled={busy}
      onChange={(e) => onChange(String(e.value))}
      aria-label={`Role of ${memberName(member)}`}
      className="admin-role-select"
    />
  );
}
