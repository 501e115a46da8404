// "Order details": one sensor or ordered unit with its order, payment and shipping facts.
import { Dialog } from 'primereact/dialog';
import { DeviceArt } from '../../frame/kit';
import type { BillingRow } from './billingRules';
import { ORDER_LABELS, billingDate, deviceLabel, moneyText } from './billingRules';

function Fact({ label, value }: { label: string; value: string }) {
  return (
    <div className="billing-fact">
      <dt>{label}</dt>
      <dd>{value}</dd>
    </div>
  );
}

export function OrderDetailsDialog({ row, onClose }: { row: BillingRow | null; onClose: () => void }) {
  const order = row?.order ?? null;
  const device = row?.device ?? null;
  const known = order ? ORDER_LABELS[order.status] : undefined;
  return (
    <Dialog visible={row !== null} onHide={onClose} modal dismissableMask closeOnEscape header={null} showHeader={false} className="billing-details" aria-label="Order details">
      {row ? (
        <div className="billing-details-body">
          <button type="button" className="records-icon-button billing-details-close" aria-label="Close" onClick={onClose}>
            <i className="pi pi-times" aria-hidden="true" />
          </button>
          <DeviceArt size={120} interactive={false} />
          <p className="billing-caption">{order?.ordinal ? `Device ${order.ordinal}` : 'Device'}</p>
          <h2>{device?.identifier ?? 'Not assigned yet'}</h2>
          {known ? (
            <div className="billing-status-box">
              <strong>{known.detail}</strong>
              <p>{known.hint}</p>
            </div>
          ) : null}
          <dl className="billing-facts">
            {order ? (
              <>
                <Fact label="Ordered" value={billingDate(order.orderedAt)} />
                <Fact label="Paid" value={order.chargedAt ? billingDate(order.chargedAt) : 'Not yet'} />
                <Fact label="Amount" value={moneyText(order.amountCents)} />
                {order.failureReason ? <Fact label="Payment problem" value={order.failureReason} /> : null}
              </>
            ) : null}
            {device ? (
              <>
                <Fact label="Model" value={device.model} />
                <Fact label="Device status" value={deviceLabel(device.status)} />
                <Fact label="Carrier" value={device.carrier || '—'} />
                <Fact label="Tracking" value={device.trackingNumber || '—'} />
                <Fact label="Shipped" value={device.shippedAt ? billingDate(device.shippedAt) : 'Not yet'} />
                <Fact label="Activated" value={device.activatedAt ? billingDate(device.activatedAt) : 'Not yet'} />
              </>
            ) : (
              <Fact label="Shipping" value="Available once a unit is assigned" />
            )}
          </dl>
        </div>
      ) : null}
    </Dialog>
  );
}
