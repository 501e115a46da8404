// The clinic's sensor registry and its leases (generation 2): one workstation at a time per sensor.
import { randomBytes } from 'node:crypto';
import { fail, reply } from '../http.mjs';
import { membershipIn as member, organizationIdOf } from '../clinic.mjs';

/** Lease life without a renewal, unless the stand-in was started with another. */
export const DEFAULT_LEASE_TTL_MS = 30_000;

const FREEING_ROLES = ['owner', 'admin'];

function registered(ctx, organizationId, deviceId) {
  const device = ctx.store.collection('clinicDevices').get(deviceId);
  if (!device || device.organizationId !== organizationId) throw fail(404, 'Device not found');
  return device;
}

const leases = (ctx) => ctx.store.collection('deviceLeases');
const ttlOf = (ctx) => ctx.settings?.leaseTtlMs ?? DEFAULT_LEASE_TTL_MS;
const isLive = (ctx, lease) => lease !== undefined && lease.expiresAt > ctx.now();

function leaseView(ctx, device, user) {
  const lease = leases(ctx).get(device.id);
  if (!isLive(ctx, lease)) return null;
  return { mine: lease.userId === user.id, userName: lease.userName, station: lease.station ?? null };
}

function tokenOf(body) {
  const token = body?.token;
  if (typeof token !== 'string' || token === '') throw fail(400, 'token is required');
  return token;
}

export default function register(router) {
  router.get('/v2/devices/clinic', (ctx) => {
    const organizationId = organizationIdOf(ctx.query.get('organizationId'));
    const { user } = member(ctx, organizationId);
    const devices = ctx.store
      .collection('clinicDevices')
      .filter((d) => d.organizationId === organizationId)
      .map((d) => ({ id: d.id, identifier: d.identifier, lease: leaseView(ctx, d, user) }));
    return { devices };
  });

  router.post('/v2/devices/clinic/:id/lease', (ctx) => {
    const organizationId = organizationIdOf(ctx.body?.organizationId);
    const { user } = member(ctx, organizationId);
    const device = registered(ctx, organizationId, ctx.params.id);
    if (isLive(ctx, leases(ctx).get(device.id))) throw fail(409, 'Device is in use by another station');
    const station = typeof ctx.body?.station === 'string' && ctx.body.station.trim() !== '' ? ctx.body.station.trim() : null;
    const token = randomBytes(24).toString('base64url');
    leases(ctx).remove(device.id);
    leases(ctx).insert({
      id: device.id,
      token,
      userId: user.id,
      userName: user.full_name || user.email,
      station,
      expiresAt: ctx.now() + ttlOf(ctx),
    });
    return reply(201, { token });
  });

  // The current token keeps the lease, even one past its time that nobody has taken since.
  router.put('/v2/devices/clinic/:id/lease', (ctx) => {
    const organizationId = organizationIdOf(ctx.body?.organizationId);
    member(ctx, organizationId);
    const device = registered(ctx, organizationId, ctx.params.id);
    const token = tokenOf(ctx.body);
    const lease = leases(ctx).get(device.id);
    if (!lease || lease.token !== token) throw fail(409, 'The lease was taken over by another station');
    lease.expiresAt = ctx.now() + ttlOf(ctx);
    return { ok: true };
  });

  router.post('/v2/devices/clinic/:id/lease/release', (ctx) => {
    const organizationId = organizationIdOf(ctx.body?.organizationId);
    member(ctx, organizationId);
    const device = registered(ctx, organizationId, ctx.params.id);
    const token = tokenOf(ctx.body);
    const lease = leases(ctx).get(device.id);
    if (!lease || lease.token !== token) throw fail(409, 'This lease is not held');
    leases(ctx).remove(device.id);
    return { ok: true };
  });

  router.delete('/v2/devices/clinic/:id/lease', (ctx) => {
    const organizationId = organizationIdOf(ctx.query.get('organizationId'));
    const { membership } = member(ctx, organizationId);
    if (!FREEING_ROLES.includes(membership.role)) throw fail(403, 'Only organization owners and admins can free a device');
    const device = registered(ctx, organizationId, ctx.params.id);
    leases(ctx).remove(device.id);
    return { ok: true };
  });
}
