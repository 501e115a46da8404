// Kiosk patients for the first clinic: two people sharing one number with different birthdays,
// twins sharing number and birthday, and a patient whose scans the service always calls invalid.
// `scanAnswer` is merged over the stand-in's analysis of every upload for that patient.

const dob = (y, m, d) => `${y}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}T00:00:00.000Z`;

export const KIOSK_PHONE = '5551234567';
export const TWINS_PHONE = '5557654321';
export const INVALID_PHONE = '5550001111';

/** @param {{ now?: number }} [options] */
export function kioskPatients(options = {}) {
  const created = new Date((options.now ?? Date.now()) - 10 * 86_400_000).toISOString();
  const patient = (id, first_name, last_name, born, phone, extra = {}) => ({
    id,
    organizationId: 1,
    first_name,
    last_name,
    dob: born,
    gender: 'F',
    mrn: `MRN-K${id}`,
    phone,
    email: `${first_name}.${last_name}@mail.test`.toLowerCase(),
    created_at: created,
    ...extra,
  });
  return [
    patient(61, 'Maya', 'Chen', dob(1985, 4, 12), KIOSK_PHONE, {
      scanAnswer: {
        vyqScore: 72,
        readinessLevel: 'Caution',
        readinessColor: 'YELLOW',
        kioskMessage: 'Steady rhythm today; ease into your training.',
        biologicalAge: { estimate: '38' },
      },
    }),
    patient(62, 'Leo', 'Chen', dob(1991, 9, 3), KIOSK_PHONE),
    patient(63, 'Ella', 'Park', dob(2001, 6, 15), TWINS_PHONE),
    patient(64, 'Emma', 'Park', dob(2001, 6, 15), TWINS_PHONE),
    patient(65, 'Noel', 'Static', dob(1970, 1, 20), INVALID_PHONE, { scanAnswer: { isValidScan: false } }),
  ];
}

/** The clinic seed with the kiosk patients added (ids 61–65, after every seeded patient). */
export function withKioskPatients(seed, options = {}) {
  return { ...seed, patients: [...seed.patients, ...kioskPatients(options)] };
}
