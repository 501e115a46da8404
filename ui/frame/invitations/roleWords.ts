// How the join page names the four roles; any other role is shown as it comes.
const ROLE_WORDS: Readonly<Record<string, string>> = { owner: 'Owner', admin: 'Admin', member: 'Member', viewer: 'Viewer' };

export function joinRoleWord(role: string): string {
  return ROLE_WORDS[role.toLowerCase()] ?? role;
}
