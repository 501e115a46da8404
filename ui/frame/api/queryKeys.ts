// Cache keys of the server-state cache shared by several pages. Invalidating a key
// also invalidates every longer key that starts with it, so billing data of one
// organization goes together.
type OrgId = number | string | null;

export const QueryKeys = {
  billing: (organizationId: OrgId) => ['billing', organizationId] as const,
  billingDevices: (organizationId: OrgId) => ['billing', organizationId, 'devices'] as const,
  payments: (organizationId: OrgId) => ['billing', organizationId, 'payments'] as const,
  orgDevices: (organizationId: OrgId) => ['devices', organizationId] as const,
} as const;
