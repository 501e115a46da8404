// Setting up a new clinic, whose creator becomes its owner.
import { apiV2, type Api } from '../api/apiClient';

export const CLINIC_COUNTRY = 'United States';

export interface ClinicForm {
  name: string;
  ownerName: string;
  address: string;
  city: string;
  state: string;
  zip: string;
}

export interface ClinicBody {
  name: string;
  ownerName?: string;
  address: { address: string; city: string; state: string; zip: string; country: string };
  referralCode?: string;
}

/** The request body: fields trimmed, an empty owner name and an absent referral code left out. */
export function clinicBody(form: ClinicForm, referralCode: string | null | undefined): ClinicBody {
  const body: ClinicBody = {
    name: form.name.trim(),
    address: {
      address: form.address.trim(),
      city: form.city.trim(),
      state: form.state.trim(),
      zip: form.zip.trim(),
      country: CLINIC_COUNTRY,
    },
  };
  const ownerName = form.ownerName.trim();
  if (ownerName !== '') body.ownerName = ownerName;
  if (referralCode) body.referralCode = referralCode;
  return body;
}

export function createClinicService(v2: Api) {
  return {
    async createClinic(body: ClinicBody): Promise<number | undefined> {
      const answer = await v2.post<unknown>('/organizations', body);
      const id = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>).organizationId : undefined;
      return typeof id === 'number' ? id : undefined;
    },
  };
}

export type ClinicServiceApi = ReturnType<typeof createClinicService>;

export const ClinicService: ClinicServiceApi = createClinicService(apiV2);
