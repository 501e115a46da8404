// A clinic's postal address: read and write, and the lines it shows as.
import { apiV2, type Api } from '../../frame/api/apiClient';

export interface Address {
  address: string;
  city: string;
  state: string;
  zip: string;
  country: string;
}

export const ADDRESS_FIELDS = ['address', 'city', 'state', 'zip', 'country'] as const;

export const emptyAddress = (): Address => ({ address: '', city: '', state: '', zip: '', country: '' });

/** The answer's `address`; missing or non-text members are empty. */
export function addressFrom(answer: unknown): Address {
  const inner = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>).address : undefined;
  const record = typeof inner === 'object' && inner !== null ? (inner as Record<string, unknown>) : {};
  const out = emptyAddress();
  for (const key of ADDRESS_FIELDS) if (typeof record[key] === 'string') out[key] = record[key] as string;
  return out;
}

export const sameAddress = (a: Address, b: Address) => ADDRESS_FIELDS.every((key) => a[key] === b[key]);

/** Street; city and "state ZIP" joined by ", "; country; empty parts and lines left out. */
export function addressLines(address: Address): string[] {
  const stateZip = [address.state, address.zip].filter(Boolean).join(' ');
  const middle = [address.city, stateZip].filter(Boolean).join(', ');
  return [address.address, middle, address.country].filter(Boolean);
}

export function createAddressService(v2: Api) {
  return {
    async getAddress(org: number | string): Promise<Address> {
      return addressFrom(await v2.get(`/organizations/${org}/address`));
    },
    async putAddress(org: number | string, address: Address): Promise<Address> {
      return addressFrom(await v2.put(`/organizations/${org}/address`, { ...address }));
    },
  };
}

export type AddressServiceApi = ReturnType<typeof createAddressService>;

export const AddressService: AddressServiceApi = createAddressService(apiV2);
