// "/referrals": the clinics that joined with the current clinic's referral link.
import { LoadingIndicator, useStackBack } from '../../frame/kit';
import { AdminFrame } from '../common/AdminFrame';
import { monthDayYear } from './profileRules';
import { useReferrals } from './useReferrals';

export function ReferralsPage() {
  const back = useStackBack();
  const { summary, summaryFailed, loading } = useReferrals({ link: false });
  return (
    <AdminFrame title="My Referrals" line="Clinics that joined with your referral link" back={{ label: 'Go back', onClick: back }}>
      {loading ? (
        <LoadingIndicator />
      ) : summaryFailed ? (
        <p className="admin-error-box">Your referrals could not be loaded. Try again later.</p>
      ) : (
        <section className="admin-card" aria-label="Clinics joined">
          <h2 className="admin-card-title">Clinics joined</h2>
          <div className="admin-big-figure" data-testid="referral-count">
            {summary?.count ?? 0}
          </div>
          {(summary?.count ?? 0) === 0 ? (
            <p className="admin-card-line">No clinics have joined with your link yet. Share it from Settings to get started.</p>
          ) : (
            <ul className="admin-form" style={{ listStyle: 'none', padding: 0, margin: 0 }}>
              {summary?.items.map((item, index) => (
                <li key={`${index}-${item.name}`} className="admin-person">
                  <i className="pi pi-building" aria-hidden="true" />
                  <span className="admin-person-text">
                    <span>{item.name}</span>
                    <span className="admin-person-sub">{`Joined ${monthDayYear(item.referredAt)}`}</span>
                  </span>
                </li>
              ))}
            </ul>
          )}
        </section>
      )}
    </AdminFrame>
  );
}
