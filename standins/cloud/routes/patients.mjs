// The clinic's patients (generation 1): list, create, change, delete and the kiosk's lookup by phone.
import { fail, reply } from '../http.mjs';
import { publicPatient, requireMember, requirePatient } from '../clinic.mjs';

const text = (value) => (typeof value === 'string' ? value : null);

/** The camelCase body of the interface, as the stored snake_case record. */
function patientFromBody(body) {
  if (typeof body !== 'object' || body === null) throw fail(400, 'A patient body is required');
  const firstName = text(body.firstName);
  const lastName = text(body.lastName);
  if (!firstName || !lastName) throw fail(400, 'firstName and lastName are required');
  if (body.gender !== 'male' && body.gender !== 'female') throw fail(400, 'gender must be male or female');
  if (body.dob !== null && body.dob !== undefined && (typeof body.dob !== 'string' || Number.isNaN(Date.parse(body.dob))))
    throw fail(400, 'dob is not a date');
  return {
    first_name: firstName,
    last_name: lastName,
    gender: body.gender === 'male' ? 'M' : 'F',
    dob: body.dob ?? null,
    mrn: text(body.mrn),
    phone: text(body.phone),
    email: text(body.email),
  };
}

export default function register(router) {
  router.get('/api/patient/all-org', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    return ctx.store
      .collection('patients')
      .filter((p) => p.organizationId === organizationId)
      .map(publicPatient);
  });

  router.post('/api/patient/create', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const record = patientFromBody(ctx.body);
    const row = ctx.store.collection('patients').insert({ ...record, organizationId, created_at: new Date(ctx.now()).toISOString() });
    return reply(201, publicPatient(row));
  });

  router.get('/api/patient/by-phone/:digits/multi', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const digits = ctx.params.digits.replace(/\D/g, '');
    if (digits === '') throw fail(400, 'A phone number is required');
    return ctx.store
      .collection('patients')
      .filter((p) => p.organizationId === organizationId && typeof p.phone === 'string' && p.phone.replace(/\D/g, '') === digits)
      .map(publicPatient);
  });

  router.put('/api/patient/:id', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const patient = requirePatient(ctx, organizationId, ctx.params.id);
    Object.assign(patient, patientFromBody(ctx.body));
    return publicPatient(patient);
  });

  router.delete('/api/patient/:id', (ctx) => {
    const { organizationId } = requireMember(ctx, 'orgId');
    const patient = requirePatient(ctx, organizationId, ctx.params.id);
    ctx.store.collection('patients').remove(patient.id);
    return { success: true };
  });
}
