// "/organization/edit-address": the clinic's postal address (owner only).
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { CLINIC_COUNTRY as ADDRESS_COUNTRY } from '../../frame/invitations/clinicService';
import { UsStateSelect } from '../../frame/invitations/UsStateSelect';
import { AppButton, FormField, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { AdminFrame } from '../common/AdminFrame';
import { useAdminServices } from '../common/AdminServices';
import { emptyAddress, sameAddress, type Address } from './addressService';
import { failureText } from './failureText';
import { viewerKind } from './organizationRoles';

/** Longest text each field keeps as it is typed. */
export const ADDRESS_LIMITS: Record<keyof Address, number> = { address: 500, city: 100, state: 100, zip: 20, country: 100 };

const inCountry = (address: Address): Address => ({ ...address, country: ADDRESS_COUNTRY });

export function EditOrganizationAddressPage() {
  const navigate = useNavigate();
  const organization = useCurrentOrganization();
  const owner = viewerKind(organization.role) === 'owner';
  return (
    <AdminFrame title="Address" line="Where your clinic is located" back={{ label: 'Back to organization', onClick: () => navigate('/organization') }}>
      <section className="admin-card">{owner ? <AddressForm /> : <p>Only the organization owner can change the address.</p>}</section>
    </AdminFrame>
  );
}

function AddressForm() {
  const navigate = useNavigate();
  const { id: orgId } = useCurrentOrganization();
  const { addresses } = useAdminServices();
  const toast = useToast();
  const [form, setForm] = useState<Address>(() => inCountry(emptyAddress()));
  const [saved, setSaved] = useState<Address>(() => inCountry(emptyAddress()));
  const [loading, setLoading] = useState(orgId !== null);
  const [saving, setSaving] = useState(false);
  const answerScope = usePageScope();

  useEffect(() => {
    if (orgId === null) return undefined;
    const scope = answerScope();
    setLoading(true);
    addresses.getAddress(orgId).then(
      (answer) => {
        if (!scope.holds()) return;
        setForm(inCountry(answer));
        setSaved(inCountry(answer));
      },
      (error: unknown) => scope.holds() && toast.error(failureText(error, 'Failed to load the address.')),
    ).finally(() => scope.holds() && setLoading(false));
    return scope.end;
  }, [orgId, addresses, toast, answerScope]);

  const field = (key: keyof Address) => (text: string) => setForm((f) => ({ ...f, [key]: text.slice(0, ADDRESS_LIMITS[key]) }));
  const locked = loading || saving;

  const save = async () => {
    if (orgId === null) return;
    const scope = answerScope();
    setSaving(true);
    try {
      const answer = inCountry(await addresses.putAddress(orgId, inCountry(form)));
      if (!scope.holds()) return;
      setSaved(answer);
      setForm(answer);
      toast.success('Address updated.');
      navigate('/organization');
    } catch (error) {
      if (scope.holds()) toast.error(failureText(error, 'Failed to update the address.'));
    } finally {
      if (scope.holds()) setSaving(false);
    }
  };

  return (
    <div className="admin-form">
      <div className="admin-form-grid">
        <div className="admin-form-wide">
          <FormField id="address-street" label="Street" placeholder="1 Congress Ave" value={form.address} onChangeText={field('address')} disabled={locked} />
        </div>
        <FormField id="address-city" label="City" placeholder="Austin" value={form.city} onChangeText={field('city')} disabled={locked} />
        <UsStateSelect id="address-state" value={form.state} onChange={field('state')} placeholder="Select a state" disabled={locked} showClear />
        <FormField id="address-zip" label="ZIP" placeholder="78701" value={form.zip} onChangeText={field('zip')} disabled={locked} />
        <FormField id="address-country" label="Country" value={ADDRESS_COUNTRY} disabled />
      </div>
      <div className="admin-buttons">
        <AppButton severity="secondary" onClick={() => navigate('/organization')}>
          Cancel
        </AppButton>
        <AppButton loading={saving} disabled={orgId === null || locked || sameAddress(form, saved)} onClick={() => void save()}>
          Save
        </AppButton>
      </div>
    </div>
  );
}
