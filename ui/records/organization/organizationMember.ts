// One clinic member as the organization page shows it, built from a flat or nested server record,
// and the page's display rules for names, e-mail, initials, dates and role badges.

type Wire = Record<string, unknown>;

export interface MemberUser {
  id?: number;
  full_name?: string;
  email?: string;
}

export interface OrganizationMember {
  id: number;
  organization_id: number;
  user_id: number;
  role: string;
  user_name?: string;
  user_email?: string;
  user: MemberUser;
}

const asObject = (value: unknown): Wire | null =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Wire) : null;

/** A non-zero integer, or undefined (numeric text counts). */
function idOf(value: unknown): number | undefined {
  const n = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof n === 'number' && Number.isInteger(n) && n !== 0 ? n : undefined;
}

const textOf = (value: unknown): string | undefined => (typeof value === 'string' && value !== '' ? value : undefined);

const firstId = (...values: unknown[]) => values.map(idOf).find((v) => v !== undefined);
const firstText = (...values: unknown[]) => values.map(textOf).find((v) => v !== undefined);

export function buildOrganizationMember(raw: unknown): OrganizationMember {
  const record = asObject(raw) ?? {};
  const nested = asObject(record.user) ?? {};
  const user: MemberUser = {};
  const userId = firstId(nested.id, record.user_id, record.id);
  const fullName = firstText(nested.full_name, record.user_name, record.full_name);
  const email = firstText(nested.email, record.user_email, record.email);
  if (userId !== undefined) user.id = userId;
  if (fullName !== undefined) user.full_name = fullName;
  if (email !== undefined) user.email = email;
  const member: OrganizationMember = {
    id: firstId(record.id, record.user_id, nested.id) ?? 0,
    organization_id: firstId(record.organization_id) ?? 0,
    user_id: firstId(record.user_id, record.id, nested.id) ?? 0,
    role: firstText(record.role) ?? 'member',
    user,
  };
  const name = firstText(record.user_name, record.full_name, nested.full_name);
  const mail = firstText(record.user_email, record.email, nested.email);
  if (name !== undefined) member.user_name = name;
  if (mail !== undefined) member.user_email = mail;
  return member;
}

/** The list itself, or the list under `key` of an object; anything else is empty. */
export function listFrom(answer: unknown, key: string): unknown[] {
  if (Array.isArray(answer)) return answer;
  const list = asObject(answer)?.[key];
  return Array.isArray(list) ? list : [];
}

export function memberName(member: OrganizationMember): string {
  return member.user_name ?? member.user.full_name ?? member.user_email ?? member.user.email ?? `Member #${member.user_id}`;
}

export function memberEmail(member: OrganizationMember): string {
  return member.user_email ?? member.user.email ?? 'No email';
}

export function initialsOf(text: string): string {
  const words = text.trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return '??';
  if (words.length === 1) return words[0].slice(0, 2).toUpperCase();
  return (words[0][0] + words[1][0]).toUpperCase();
}

/** "N/A" when absent; the text as it came when it is no date; else the locale's short date. */
export function shortDate(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return 'N/A';
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? value : date.toLocaleDateString();
}

export const capitalized = (text: string) => (text ? text[0].toUpperCase() + text.slice(1) : text);

export interface BadgeLook {
  background: string;
  color: string;
}

export function roleBadgeLook(role: string): BadgeLook {
  const lower = role.toLowerCase();
  if (lower === 'owner') return { background: '#000000', color: '#ffffff' };
  if (lower === 'admin') return { background: '#e0e7ff', color: '#3730a3' };
  return { background: '#f1f1f5', color: '#1d1d1f' };
}
