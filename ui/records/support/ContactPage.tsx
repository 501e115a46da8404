// Route "/contact": a new support or warranty request.
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { AppButton, FormField, SelectField } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { getAppVersion, getPlatform } from '../../frame/platform/platformInfo';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useClinicServices } from '../common/ClinicServices';
import '../common/records.css';
import type { BillingDevice } from '../billing/billingRecords';
import { SUPPORT_CATEGORIES, type TicketType } from './supportRecords';
import { contactBody, contactError, emptyContactForm, errorMessageOr, type ContactForm } from './supportRules';
import { MailLink, supportEmail } from './supportMail';
import './support.css';

/**
 * `onBack` and `onViewTickets` are given when the page is a pushed screen above My Tickets: the
 * list is then already underneath, so going "to" it means leaving this screen.
 */
export function ContactPage({ onBack, onViewTickets }: { onBack?: () => void; onViewTickets?: () => void }) {
  const organization = useCurrentOrganization();
  const { support, billing } = useClinicServices();
  const layout = useLayoutMode();
  const navigate = useNavigate();
  const [form, setForm] = useState<ContactForm>(emptyContactForm);
  const [error, setError] = useState<string>();
  const [sending, setSending] = useState(false);
  const [sent, setSent] = useState<string>();
  const [devices, setDevices] = useState<BillingDevice[]>();
  const [devicesLoading, setDevicesLoading] = useState(false);
  // A failed read is tried again only when warranty is chosen again, not on every render.
  const [devicesFailed, setDevicesFailed] = useState(false);

  const viewTickets = onViewTickets ?? (() => navigate('/support-tickets'));
  const change = (patch: Partial<ContactForm>) => setForm((current) => ({ ...current, ...patch }));

  useEffect(() => {
    if (form.type !== 'WARRANTY' || organization.id === null || devices !== undefined || devicesLoading || devicesFailed) return;
    setDevicesLoading(true);
    billing
      .getBillingDevices(organization.id)
      .then((answer) => setDevices(answer.devices ?? []))
      .catch((failure: unknown) => {
        setDevicesFailed(true);
        setError(errorMessageOr(failure, 'Could not load your devices.'));
      })
      .finally(() => setDevicesLoading(false));
  }, [form.type, organization.id, devices, devicesLoading, devicesFailed, billing]);

  const submit = async () => {
    setError(undefined);
    const rule = contactError(form, organization.id);
    if (rule) {
      setError(rule);
      return;
    }
    setSending(true);
    try {
      const answer = await support.create(contactBody(form, organization.id as number, await getAppVersion(), getPlatform()));
      setForm(emptyContactForm());
      setSent(answer.ticketNumber);
    } catch (failure) {
      setError(errorMessageOr(failure, 'Could not send your request. Please try again.'));
    } finally {
      setSending(false);
    }
  };

  const frame = layout.isDesktopOS ? (
    <div className="records-desktop-header">
      <div>
        <h1 className="records-page-title">Contact Support</h1>
        <p className="records-count">Get help from our support team</p>
      </div>
      <AppButton severity="secondary" onClick={() => navigate('/support-tickets')}>
        My Tickets
      </AppButton>
    </div>
  ) : (
    <PageHeader title="Contact Support" backButton modal={Boolean(onBack)} onBack={onBack} />
  );

  if (sent !== undefined) {
    return (
      <div className="records-page support-page">
        {frame}
        <div className="records-card support-sent">
          <i className="pi pi-check-circle" aria-hidden="true" />
          <h2>Request Sent!</h2>
          <p>Your ticket number is</p>
          <strong data-testid="ticket-number">{sent}</strong>
          <p>We&apos;ll get back to you within 24 hours. You can follow the answers and reply from My Tickets.</p>
          <AppButton onClick={viewTickets}>View My Tickets</AppButton>
          <AppButton severity="secondary" onClick={() => setSent(undefined)}>
            Send another request
          </AppButton>
        </div>
      </div>
    );
  }

  const deviceOptions = (devices ?? []).map((d) => ({ label: `${d.identifier} · ${d.model}`, value: d.id }));
  const devicePlaceholder =
    devicesLoading || (devices === undefined && !devicesFailed) ? 'Loading your devices...' : devices?.length === 0 ? 'Your clinic has no devices yet' : 'Select the device';
  const setType = (type: TicketType) => {
    if (type === 'WARRANTY' && form.type !== 'WARRANTY') setDevicesFailed(false);
    change({ type });
  };

  return (
    <div className="records-page support-page">
      {frame}
      <div className="records-card support-help">
        <h2>We&apos;re Here to Help</h2>
        <p>
          Having issues or questions? Our support team typically responds within 24 hours. You can also email us directly at <MailLink>{supportEmail}</MailLink>
        </p>
      </div>
      {error ? (
        <div className="support-error-box support-sticky" role="alert">
          <strong>Error</strong>
          <p>{error}</p>
          <button type="button" className="records-icon-button" aria-label="Close" onClick={() => setError(undefined)}>
            <i className="pi pi-times" aria-hidden="true" />
          </button>
        </div>
      ) : null}
      <form
        className="records-card support-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <div className="billing-tabs" role="group" aria-label="Request type">
          <button type="button" aria-pressed={form.type === 'SUPPORT'} aria-selected={form.type === 'SUPPORT'} onClick={() => setType('SUPPORT')}>
            Support
          </button>
          <button type="button" aria-pressed={form.type === 'WARRANTY'} aria-selected={form.type === 'WARRANTY'} onClick={() => setType('WARRANTY')}>
            Device warranty
          </button>
        </div>
        <FormField id="subject" label="Subject" required placeholder="Brief description of your issue" value={form.subject} onChangeText={(subject) => change({ subject })} />
        {form.type === 'SUPPORT' ? (
          <SelectField
            id="category"
            label="Category"
            required
            placeholder="Select a category"
            options={SUPPORT_CATEGORIES.map((c) => ({ label: c, value: c }))}
            optionLabel="label"
            optionValue="value"
            value={form.category || undefined}
            onChangeValue={(category) => change({ category: String(category ?? '') })}
          />
        ) : (
          <SelectField
            id="device"
            label="Device"
            required
            placeholder={devicePlaceholder}
            disabled={devicesLoading || (devices !== undefined && devices.length === 0)}
            options={deviceOptions}
            optionLabel="label"
            optionValue="value"
            value={form.deviceId ?? undefined}
            onChangeValue={(deviceId) => change({ deviceId: (deviceId as number | string | undefined) ?? null })}
            helpText="The name on the device label, e.g. JQX600-0232847."
          />
        )}
        <FormField
          type="textarea"
          id="message"
          label="Message"
          required
          placeholder={form.type === 'WARRANTY' ? 'What is the device doing? When did it start?' : 'Describe your issue in detail...'}
          value={form.message}
          onChangeText={(message) => change({ message })}
        />
        <AppButton type="submit" disabled={sending}>
          {sending ? 'Sending...' : 'Send'}
        </AppButton>
      </form>
      {layout.isDesktopOS ? null : (
        <AppButton severity="secondary" onClick={viewTickets}>
          View my tickets
        </AppButton>
      )}
      <p className="records-count support-center">
        Need immediate assistance? <MailLink>Email us directly</MailLink>
      </p>
    </div>
  );
}
