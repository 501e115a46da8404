// "Invoice history": the clinic's charges with their invoice or receipt.
import { useAddressOpener } from '../../frame/kit';
import type { Payment } from './billingRecords';
import { billingDate, chargeLabel, moneyText, paymentDocument, periodLabel } from './billingRules';

export function InvoiceHistory({ payments, loading }: { payments: Payment[]; loading: boolean }) {
  const openAddress = useAddressOpener();
  if (loading) return <p className="records-empty">Loading your charges</p>;
  if (payments.length === 0) return <p className="records-empty">No charges yet.</p>;
  return (
    <table className="billing-table">
      <thead>
        <tr>
          <th>Date</th>
          <th>Charge</th>
          <th>Period</th>
          <th className="billing-amount">Amount</th>
          <th>
            <span className="visually-hidden">Document</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {payments.map((p) => {
          const document = paymentDocument(p);
          return (
            <tr key={p.id}>
              <td>{billingDate(p.paidAt)}</td>
              <td>{chargeLabel(p)}</td>
              <td>{periodLabel(p)}</td>
              <td className="billing-amount">{moneyText(p.amountCents)}</td>
              <td>
                {document ? (
                  <button
                    type="button"
                    className="billing-document"
                    title={document.title}
                    aria-label={`${document.title} for ${moneyText(p.amountCents)} on ${billingDate(p.paidAt)}`}
                    onClick={() => void openAddress(document.url)}
                  >
                    <i className="pi pi-file-pdf" aria-hidden="true" /> {document.title}
                  </button>
                ) : null}
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
