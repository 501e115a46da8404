// Route "/billing": the clinic's sensors, units on order, ordering and cancelling, and its charges.
import { useEffect, useMemo, useState } from 'react';
import { AppButton, DeviceArt, useAddressOpener, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { getPlatform, isMobileApp } from '../../frame/platform/platformInfo';
import { webAddress } from '../../frame/platform/serviceAddress';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useClinicServices } from '../common/ClinicServices';
import '../common/records.css';
import { InvoiceHistory } from './InvoiceHistory';
import { OrderDetailsDialog } from './OrderDetailsDialog';
import { MAX_QUANTITY, MIN_QUANTITY, awaitingOrders, awaitingText, clampQuantity, mayOrder, moneyText, pendingRows, readyRows, type BillingRow } from './billingRules';
import { useBillingData } from './useBillingData';
import './billing.css';

type Tab = 'ready' | 'pending';

const messageOr = (error: unknown, fallback: string): string => (error instanceof Error && error.message ? error.message : fallback);

function Rows({ rows, onOpen }: { rows: BillingRow[]; onOpen: (row: BillingRow) => void }) {
  return (
    <ul className="billing-rows">
      {rows.map((row) => (
        <li key={row.key}>
          <button type="button" className="billing-row" onClick={() => onOpen(row)}>
            <DeviceArt size={36} interactive={false} />
            <span className="billing-row-text">
              <strong>{row.title}</strong>
              <span className="records-count">{row.subtitle}</span>
            </span>
            <span className="records-pill billing-row-status">{row.status}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}

export function BillingPage({ platform = getPlatform() }: { platform?: string }) {
  const organization = useCurrentOrganization();
  const orgId = organization.id;
  const { billing } = useClinicServices();
  const { devices, payments, refresh } = useBillingData(orgId);
  const layout = useLayoutMode();
  const toast = useToast();
  const openAddress = useAddressOpener();
  const [ordering, setOrdering] = useState(false);
  const [cancelling, setCancelling] = useState(false);
  const [quantity, setQuantity] = useState(1);
  const [details, setDetails] = useState<BillingRow | null>(null);
  const [tab, setTab] = useState<Tab>('ready');

  // One array per answer, so the rows below are rebuilt only when the answer changes.
  const deviceList = useMemo(() => devices.data?.devices ?? [], [devices.data]);
  const orders = useMemo(() => devices.data?.orders ?? [], [devices.data]);
  const ready = useMemo(() => readyRows(deviceList, orders), [deviceList, orders]);
  const pending = useMemo(() => pendingRows(deviceList, orders), [deviceList, orders]);
  const awaiting = awaitingOrders(orders);
  const canOrder = mayOrder(organization.role, platform);
  const answerScope = usePageScope();

  useEffect(() => {
    if (ready.length === 0 && pending.length > 0) setTab('pending');
  }, [ready.length, pending.length]);
  useEffect(() => {
    if (awaiting.length > 0) setQuantity(clampQuantity(awaiting.length));
  }, [awaiting.length]);

  const order = async () => {
    if (orgId === null) return;
    // The payment page opens only for the page, session and clinic that ordered.
    const scope = answerScope();
    setOrdering(true);
    try {
      const answer = await billing.createDeviceOrder(orgId, quantity);
      if (!scope.holds()) return;
      // A refused address is the service's fault, not a message for the user.
      const checkout = webAddress(answer?.paymentUrl);
      // The order stands whether or not the system can show its checkout page.
      if (checkout === null) toast.error('Could not start the order');
      else await openAddress(checkout, { sameTab: true });
    } catch (error) {
      if (scope.holds()) toast.error(messageOr(error, 'Could not start the order'));
    } finally {
      if (scope.holds()) {
        setOrdering(false);
        void refresh();
      }
    }
  };

  const cancel = async () => {
    if (orgId === null) return;
    const scope = answerScope();
    setCancelling(true);
    try {
      await billing.cancelAwaitingOrders(orgId);
      if (!scope.holds()) return;
      toast.success('Order cancelled.');
      void refresh();
    } catch (error) {
      if (scope.holds()) toast.error(messageOr(error, 'Could not cancel the order'));
    } finally {
      if (scope.holds()) setCancelling(false);
    }
  };

  const shown = tab === 'ready' ? ready : pending;
  const empty =
    tab === 'ready' ? (
      <>
        <strong>No devices ready yet.</strong>
        <p>Units appear here once we assign your hardware.</p>
      </>
    ) : (
      <>
        <strong>Nothing pending.</strong>
        <p>{isMobileApp(platform) ? 'Ordered units appear here.' : 'Order a JQX600 to start taking scans.'}</p>
      </>
    );

  return (
    <div className="records-page billing-page">
      {layout.isDesktopOS ? <h1 className="records-page-title">Billing</h1> : <PageHeader title="Billing" backButton />}
      <section className="records-card billing-section" aria-labelledby="billing-devices">
        <h2 id="billing-devices">Devices</h2>
        {devices.isLoading ? (
          <p className="records-empty">Loading your devices</p>
        ) : (
          <>
            <div className="billing-tabs" role="tablist">
              <button type="button" role="tab" aria-selected={tab === 'ready'} onClick={() => setTab('ready')}>
                Ready <span className="billing-tab-count">{ready.length}</span>
              </button>
              <button type="button" role="tab" aria-selected={tab === 'pending'} onClick={() => setTab('pending')}>
                Pending <span className="billing-tab-count">{pending.length}</span>
              </button>
            </div>
            {shown.length ? (
              <Rows rows={shown} onOpen={setDetails} />
            ) : (
              <div className="billing-empty">
                <DeviceArt size={140} interactive={false} />
                {empty}
              </div>
            )}
          </>
        )}
        {canOrder && awaiting.length > 0 ? (
          <div className="billing-awaiting" data-testid="awaiting-box">
            <strong>{moneyText(awaiting.reduce((sum, o) => sum + (o.amountCents ?? 0), 0))}</strong>
            <span>{awaitingText(awaiting.length)}</span>
            <AppButton severity="secondary" loading={cancelling} disabled={cancelling} onClick={() => void cancel()}>
              Cancel
            </AppButton>
            <p className="records-count">Cancelling costs nothing — your price is unchanged.</p>
          </div>
        ) : null}
        {canOrder ? (
          <div className="billing-order-bar" data-testid="order-bar">
            <div className="billing-stepper">
              <button type="button" aria-label="One fewer device" disabled={quantity <= MIN_QUANTITY || ordering} onClick={() => setQuantity(clampQuantity(quantity - 1))}>
                <i className="pi pi-minus" aria-hidden="true" />
              </button>
              <output aria-label="Quantity">{quantity}</output>
              <button type="button" aria-label="One more device" disabled={quantity >= MAX_QUANTITY || ordering} onClick={() => setQuantity(clampQuantity(quantity + 1))}>
                <i className="pi pi-plus" aria-hidden="true" />
              </button>
            </div>
            <AppButton loading={ordering} disabled={ordering} onClick={() => void order()}>
              {awaiting.length > 0 ? 'Update order' : 'Order'}
            </AppButton>
          </div>
        ) : null}
      </section>
      <section className="records-card billing-section" aria-labelledby="billing-invoices">
        <h2 id="billing-invoices">Invoice history</h2>
        <InvoiceHistory payments={payments.data?.payments ?? []} loading={payments.isLoading} />
      </section>
      <OrderDetailsDialog row={details} onClose={() => setDetails(null)} />
    </div>
  );
}
