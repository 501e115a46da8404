// The one place that reads and writes the clinic's patients on the cloud API.
import { apiV1, type Api } from '../../frame/api/apiClient';
import { buildPatient, type Patient } from '../../frame/domain';
import type { Report } from '../reports/reportRecords';
import { digitsOf, patientBody } from './patientBody';

export type OrganizationId = number | string;
type ServerRecord = Record<string, unknown>;

/** The patient-with-reports answer, passed on as the server sent it. */
export interface PatientWithReports {
  id: number;
  first_name?: string;
  last_name?: string;
  dob?: string | null;
  gender?: string;
  mrn?: string | null;
  phone?: string | null;
  email?: string | null;
  created_at?: string;
  reports?: Report[];
  [key: string]: unknown;
}

const asList = (value: unknown): ServerRecord[] => (Array.isArray(value) ? (value as ServerRecord[]) : []);
const asRecord = (value: unknown): ServerRecord | null =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as ServerRecord) : null;

export function createPatientService(v1: Api) {
  return {
    async getAllPatients(organizationId: OrganizationId): Promise<Patient[]> {
      return asList(await v1.get('/patient/all-org', { orgId: organizationId })).map((record) => buildPatient(record));
    },

    async createPatient(patient: Patient, organizationId: OrganizationId): Promise<Patient> {
      return buildPatient(asRecord(await v1.post('/patient/create', patientBody(patient), { orgId: organizationId })));
    },

    async updatePatient(patient: Patient, organizationId: OrganizationId): Promise<Patient> {
      return buildPatient(asRecord(await v1.put(`/patient/${patient.id}`, patientBody(patient), { orgId: organizationId })));
    },

    async deletePatient(patientId: number | string, organizationId: OrganizationId): Promise<{ success: true }> {
      await v1.delete(`/patient/${patientId}`, { orgId: organizationId });
      return { success: true };
    },

    getPatientById(patientId: number | string, organizationId: OrganizationId): Promise<PatientWithReports> {
      return v1.get<PatientWithReports>(`/heart-rate-sessions/patient/${patientId}`, { orgId: organizationId });
    },

    /** Several patients may share one number. */
    async getPatientsByPhone(phone: string, organizationId: OrganizationId): Promise<Patient[]> {
      return asList(await v1.get(`/patient/by-phone/${digitsOf(phone)}/multi`, { orgId: organizationId })).map((record) => buildPatient(record));
    },
  };
}

export type PatientServiceShape = ReturnType<typeof createPatientService>;

export const PatientService: PatientServiceShape = createPatientService(apiV1);
