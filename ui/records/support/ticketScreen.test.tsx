import '../testing/asAndroid';
import { describe, expect, it } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { ScreenStack } from '../../frame/kit';
import { fakeCloudPerFile, renderRecords, setWidth } from '../testing/recordsHarness';
import { SupportTicketsPage } from './SupportTicketsPage';

const cloud = fakeCloudPerFile();

const summary = { id: 7, ticketNumber: 'VEL-1007', type: 'SUPPORT', subject: 'Strap too short', status: 'Open', updatedAt: '2026-06-12T12:00:00Z', responseCount: 0 };
const details = { ...summary, category: 'Other', deviceIdentifier: null, priority: 'Normal', createdAt: '2026-06-12T11:00:00Z', resolvedAt: null, message: 'It does not fit.', responses: [] };

describe('My Tickets on a phone', () => {
  it('a chosen ticket opens as a pushed "Ticket" screen and its back button returns to the list', async () => {
    setWidth(390);
    cloud.respond(({ path }) => ({ body: path === '/v2/support-tickets' ? { tickets: [summary] } : details }));
    renderRecords(
      <ScreenStack>
        <SupportTicketsPage />
      </ScreenStack>,
      { route: '/support-tickets' },
    );
    fireEvent.click(await screen.findByRole('button', { name: /Strap too short/ }));

    const ticket = await screen.findByRole('article', { name: 'Ticket VEL-1007' });
    expect(within(ticket).getByText('It does not fit.')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Ticket' })).toBeInTheDocument();
    // The address stays: the screen lives on the stack, not in the history.
    expect(screen.getByTestId('location')).toHaveTextContent(/^\/support-tickets$/);
    expect(cloud.to('/v2/support-tickets/7')).toHaveLength(1);

    const backs = screen.getAllByRole('button', { name: 'Go back' });
    fireEvent.click(backs[backs.length - 1]);
    await waitFor(() => expect(screen.queryByRole('article', { name: 'Ticket VEL-1007' })).toBeNull(), { timeout: 3000 });
    expect(screen.getByRole('button', { name: /Strap too short/ })).toBeInTheDocument();
  });

  it('a request sent from the pushed contact screen returns to a reloaded list on "View My Tickets"', async () => {
    setWidth(390);
    let tickets: (typeof summary)[] = [];
    cloud.respond(({ method, path }) => {
      if (method === 'POST') {
        tickets = [summary];
        return { status: 201, body: { ticketNumber: 'VEL-1007' } };
      }
      return { body: path === '/v2/support-tickets' ? { tickets } : details };
    });
    renderRecords(
      <ScreenStack>
        <SupportTicketsPage />
      </ScreenStack>,
      { route: '/support-tickets' },
    );
    fireEvent.click(await screen.findByRole('button', { name: 'Contact Support' }));
    fireEvent.change(await screen.findByLabelText(/Subject/), { target: { value: 'Strap too short' } });
    fireEvent.click(screen.getAllByText('Select a category').find((e) => e.tagName === 'SPAN') as HTMLElement);
    fireEvent.click(await screen.findByText('Other'));
    fireEvent.change(screen.getByLabelText(/Message/), { target: { value: 'It does not fit.' } });
    fireEvent.click(screen.getByRole('button', { name: 'Send' }));
    expect(await screen.findByText('Request Sent!')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'View My Tickets' }));
    await waitFor(() => expect(screen.queryByText('Request Sent!')).toBeNull(), { timeout: 3000 });
    expect(await screen.findByRole('button', { name: /Strap too short/ })).toBeInTheDocument();
    expect(screen.getByTestId('location')).toHaveTextContent(/^\/support-tickets$/);
  });
});
