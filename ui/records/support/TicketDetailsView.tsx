// One ticket: its facts, the original request, the replies and the reply box. Bodies are text.
import { useCallback, useEffect, useRef, useState } from 'react';
import { AppButton, LoadingIndicator } from '../../frame/kit';
import { usePageScope, type AnswerScope } from '../../frame/scope';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { useClinicServices } from '../common/ClinicServices';
import type { TicketDetails } from './supportRecords';
import { errorMessageOr, isFinished, replyError, showsQueueNotice, statusPill, ticketKind, ticketTime } from './supportRules';

export function StatusPill({ status }: { status: string }) {
  const pill = statusPill(status);
  return (
    <span className="records-pill support-pill" style={{ background: pill.background, color: pill.color }}>
      {status}
    </span>
  );
}

export function TicketDetailsView({ id, onChanged }: { id: number; onChanged: () => void }) {
  const { support } = useClinicServices();
  const { isDesktopOS } = useLayoutMode();
  const [ticket, setTicket] = useState<TicketDetails>();
  const [error, setError] = useState<string>();
  const [text, setText] = useState('');
  const [sending, setSending] = useState(false);
  const [sendError, setSendError] = useState<string>();
  const bottom = useRef<HTMLDivElement>(null);
  const loads = useRef(0);

  // The ticket shown: an answer for a ticket opened before this one never replaces it.
  const answerScope = usePageScope();
  const load = useCallback(
    async (scope: AnswerScope) => {
      try {
        const answer = await support.get(id);
        if (!scope.holds()) return;
        setTicket(answer);
        setError(undefined);
      } catch (failure) {
        if (scope.holds()) setError(errorMessageOr(failure, 'Could not load this ticket.'));
      }
    },
    [id, support],
  );

  useEffect(() => {
    setTicket(undefined);
    loads.current = 0;
    const scope = answerScope();
    void load(scope);
    return scope.end;
  }, [load, answerScope]);

  useEffect(() => {
    if (!ticket) return;
    // At once the first time, smoothly afterwards.
    bottom.current?.scrollIntoView?.({ behavior: loads.current === 0 ? 'auto' : 'smooth', block: 'end' });
    loads.current += 1;
  }, [ticket]);

  const send = async () => {
    const trimmed = text.trim();
    if (trimmed === '') return;
    const tooLong = replyError(trimmed);
    if (tooLong) {
      setSendError(tooLong);
      return;
    }
    const scope = answerScope();
    setSending(true);
    setSendError(undefined);
    try {
      await support.reply(id, trimmed);
      if (!scope.holds()) return;
      setText('');
      await load(scope);
      if (scope.holds()) onChanged();
    } catch (failure) {
      if (scope.holds()) setSendError(errorMessageOr(failure, 'Could not send your reply. Please try again.'));
    } finally {
      if (scope.holds()) setSending(false);
    }
  };

  if (!ticket && !error) return <LoadingIndicator />;
  if (!ticket) return <p className="support-error" role="alert">{error}</p>;

  const aside = ticket.type === 'WARRANTY' ? 'Device warranty' : ticket.category || ticketKind(ticket.type);
  return (
    <article className="support-ticket" aria-label={`Ticket ${ticket.ticketNumber}`}>
      <header className="support-ticket-head">
        <p className="records-count">
          {ticket.ticketNumber} · {aside}
          {ticket.deviceIdentifier ? ` · ${ticket.deviceIdentifier}` : ''}
        </p>
        <h2>{ticket.subject}</h2>
        <StatusPill status={ticket.status} />
        <AppButton severity="secondary" icon="pi pi-refresh" onClick={() => { void load(answerScope()); onChanged(); }}>
          Refresh
        </AppButton>
      </header>
      {error ? <p className="support-error" role="alert">{error}</p> : null}
      <dl className="support-facts">
        <div><dt>Opened</dt><dd>{ticketTime(ticket.createdAt)}</dd></div>
        <div><dt>Last updated</dt><dd>{ticketTime(ticket.updatedAt)}</dd></div>
        <div><dt>Priority</dt><dd>{ticket.priority}</dd></div>
        {ticket.resolvedAt ? (
          <div><dt>Resolved</dt><dd>{ticketTime(ticket.resolvedAt)}</dd></div>
        ) : (
          <div><dt>Replies</dt><dd>{ticket.responses.length}</dd></div>
        )}
      </dl>
      {showsQueueNotice(ticket) ? (
        <p className="support-queue">Your request is in our queue. Our team typically responds within 24 hours, and the answer will appear on this ticket.</p>
      ) : null}
      {ticket.message ? (
        <section className="support-message">
          <h3>Original request</h3>
          <p className="records-count">You · {ticketTime(ticket.createdAt)}</p>
          <p className="support-body">{ticket.message}</p>
        </section>
      ) : null}
      <section>
        <h3>Replies</h3>
        {ticket.responses.length === 0 ? <p className="records-count">No replies yet.</p> : null}
        {ticket.responses.map((r) => (
          <div key={r.id} className={`support-response ${r.fromRequester ? '' : 'support-response-team'}`} data-testid="ticket-response">
            <p className="records-count">
              {r.fromRequester ? 'You' : r.author}
              {r.fromRequester ? null : <span className="support-badge">Support team</span>} · {ticketTime(r.createdAt)}
            </p>
            <p className="support-body">{r.body}</p>
          </div>
        ))}
      </section>
      <div className="support-reply">
        <textarea aria-label="Reply" placeholder="Add more details or answer a question from our team..." value={text} onChange={(e) => setText(e.target.value)} />
        {sendError ? <p className="support-error" role="alert">{sendError}</p> : null}
        {isDesktopOS ? (
          <AppButton disabled={sending || text.trim() === ''} onClick={() => void send()}>
            {sending ? 'Submitting...' : 'Submit reply'}
          </AppButton>
        ) : (
          <AppButton icon="pi pi-send" aria-label="Submit reply" disabled={sending || text.trim() === ''} onClick={() => void send()} />
        )}
        <p className="records-count">{isFinished(ticket.status) ? 'Replying will reopen this ticket.' : "Your reply is added to this ticket's record."}</p>
      </div>
      <div ref={bottom} />
    </article>
  );
}
