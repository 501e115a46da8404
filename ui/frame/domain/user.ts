// The signed-in user.
import { has, type ServerRecord } from './serverRecord';

/** The signed-in user as the cloud API reports it. */
export interface User {
  /** Null (or absent) means nobody is signed in. */
  id?: number | null;
  full_name?: string;
  system_role?: string;
  isAdmin?: boolean;
  image_url?: string | null;
  created_at?: string | null;
  last_login_at?: string | null;
  active?: boolean;
  email?: string;
  password_reset_required: boolean;
}

const USER_FIELDS = [
  'id',
  'full_name',
  'system_role',
  'isAdmin',
  'image_url',
  'created_at',
  'last_login_at',
  'active',
  'email',
] as const;

export const emptyUser = (): User => ({
  id: null,
  full_name: '',
  system_role: 'user',
  isAdmin: false,
  image_url: null,
  created_at: null,
  last_login_at: null,
  active: true,
  email: '',
  password_reset_required: false,
});

/** Copies the fields the record has; only password_reset_required gets a default. */
export function buildUser(record: ServerRecord | null | undefined): User {
  if (record === null || record === undefined) return emptyUser();
  const user: Record<string, unknown> = {};
  for (const key of USER_FIELDS) if (has(record, key)) user[key] = record[key];
  user.password_reset_required = has(record, 'password_reset_required') ? record.password_reset_required : false;
  return user as unknown as User;
}
