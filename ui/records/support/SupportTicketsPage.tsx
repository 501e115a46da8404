// Route "/support-tickets": the user's requests in Open and Closed tabs beside the chosen ticket.
import { useCallback, useEffect, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { AppButton, LoadingIndicator, useScreenStack } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { useClinicServices } from '../common/ClinicServices';
import '../common/records.css';
import { PullToRefresh } from '../lists';
import { ContactPage } from './ContactPage';
import type { TicketSummary } from './supportRecords';
import { errorMessageOr, isClosed, ticketDate, ticketKind } from './supportRules';
import { StatusPill, TicketDetailsView } from './TicketDetailsView';
import './support.css';

type Tab = 'open' | 'closed';

export function SupportTicketsPage() {
  const { support } = useClinicServices();
  const layout = useLayoutMode();
  const stack = useScreenStack();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const selected = Number(params.get('ticketId')) || null;
  const [tickets, setTickets] = useState<TicketSummary[]>();
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string>();
  const [tab, setTab] = useState<Tab>('open');

  const load = useCallback(async () => {
    setLoading(true);
    try {
      setTickets((await support.list()).tickets ?? []);
      setError(undefined);
    } catch (failure) {
      setError(errorMessageOr(failure, 'Could not load your tickets.'));
    } finally {
      setLoading(false);
    }
  }, [support]);

  useEffect(() => {
    void load();
  }, [load]);

  const phone = layout.isMobile && !layout.isDesktopOS;
  const open = (ticket: TicketSummary) => {
    if (phone && stack) {
      stack.push({
        key: `ticket-${ticket.id}`,
        node: (
          <div className="records-page">
            <PageHeader title="Ticket" backButton modal onBack={() => stack.pop()} />
            <TicketDetailsView id={ticket.id} onChanged={() => void load()} />
          </div>
        ),
      });
    } else navigate(`/support-tickets?ticketId=${ticket.id}`);
  };
  const newRequest = () => {
    if (phone && stack) {
      // The list stays mounted under the pushed screen: read it again for the request just sent.
      const backToList = () => {
        stack.pop();
        void load();
      };
      stack.push({ key: 'contact', node: <ContactPage onBack={() => stack.pop()} onViewTickets={backToList} /> });
    }
    else navigate('/contact');
  };

  const all = tickets ?? [];
  const openTickets = all.filter((t) => !isClosed(t));
  const closedTickets = all.filter(isClosed);
  const shown = tab === 'open' ? openTickets : closedTickets;

  let list;
  if (loading && !tickets) list = <LoadingIndicator />;
  else if (error && !tickets)
    list = (
      <div className="support-error-box">
        <p role="alert">{error}</p>
        <AppButton onClick={() => void load()}>Try again</AppButton>
      </div>
    );
  else
    list = (
      <>
        <div className="support-list-head">
          <h2>
            Tickets <span className="records-count">{all.length}</span>
          </h2>
          <AppButton severity="secondary" icon={`pi pi-refresh ${loading ? 'pi-spin' : ''}`} disabled={loading} onClick={() => void load()}>
            {loading ? 'Refreshing...' : 'Refresh'}
          </AppButton>
        </div>
        <div className="billing-tabs support-tabs" role="tablist">
          <button type="button" role="tab" aria-selected={tab === 'open'} onClick={() => setTab('open')}>
            Open <span className="billing-tab-count">{openTickets.length}</span>
          </button>
          <button type="button" role="tab" aria-selected={tab === 'closed'} onClick={() => setTab('closed')}>
            Closed <span className="billing-tab-count">{closedTickets.length}</span>
          </button>
        </div>
        {all.length === 0 ? (
          <div className="records-empty">
            <p>You have not opened any tickets yet.</p>
            <AppButton onClick={newRequest}>Contact Support</AppButton>
          </div>
        ) : shown.length === 0 ? (
          <p className="records-empty">{tab === 'open' ? 'No open tickets.' : 'No closed tickets.'}</p>
        ) : (
          <ul className="support-list">
            {shown.map((t) => (
              <li key={t.id}>
                <button type="button" className={`support-entry ${selected === t.id ? 'support-entry-on' : ''}`} aria-current={selected === t.id} onClick={() => open(t)}>
                  <span className="records-count">
                    {t.ticketNumber} · {ticketKind(t.type)}
                  </span>
                  <StatusPill status={t.status} />
                  <strong className="support-subject">{t.subject}</strong>
                  <span className="records-count">Updated {ticketDate(t.updatedAt)}</span>
                  {t.responseCount > 0 ? (
                    <span className="records-count">
                      <i className="pi pi-comment" aria-hidden="true" /> {t.responseCount}
                    </span>
                  ) : null}
                </button>
              </li>
            ))}
          </ul>
        )}
      </>
    );

  if (layout.isDesktopOS) {
    return (
      <div className="records-page support-page">
        <div className="records-desktop-header">
          <div>
            <h1 className="records-page-title">My Tickets</h1>
            <p className="records-count">Your support and warranty requests, and our answers</p>
          </div>
          <AppButton icon="pi pi-plus" onClick={newRequest}>
            New request
          </AppButton>
        </div>
        <div className="support-split">
          <div className="support-list-pane">{list}</div>
          <div className="records-card support-detail-pane">
            {selected ? <TicketDetailsView key={selected} id={selected} onChanged={() => void load()} /> : <p className="records-empty">Select a ticket to view its details</p>}
          </div>
        </div>
      </div>
    );
  }
  return (
    <div className="records-page support-page">
      <PageHeader title="My Tickets" backButton />
      <PullToRefresh onRefresh={load}>{list}</PullToRefresh>
      {!phone && selected ? <TicketDetailsView key={selected} id={selected} onChanged={() => void load()} /> : null}
      {all.length > 0 ? (
        <AppButton className="support-floating" icon="pi pi-plus" onClick={newRequest}>
          New request
        </AppButton>
      ) : null}
    </div>
  );
}
