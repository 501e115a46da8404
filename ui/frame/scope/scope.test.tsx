import { StrictMode, useEffect } from 'react';
import { cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { http } from 'msw';
import { setupServer } from 'msw/node';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApiClient, type ApiIdentity } from '../api/apiClient';
import { ApiError, NETWORK_FAILURE_TEXT } from '../api/apiError';
import { setOrganization, setUser } from '../store/sessionSlice';
import { createTestStore, withPage } from '../testing/pageHarness';
import { beginSession, endSession, sessionScope, type AnswerScope } from './answerScope';
import { PAGE_FAILED_TEXT, PageBoundary, TRY_AGAIN_TEXT } from './PageBoundary';
import { useMountScope, usePageScope } from './usePageScope';

// Each case starts signed in, as the identity's event with a user opens a session.
beforeEach(beginSession);
afterEach(cleanup);

describe('the session scope', () => {
  const signedIn = () => createTestStore({ user: { id: 7 }, organization: { id: 1, name: 'North Clinic' } });

  it.each<[string, (store: ReturnType<typeof signedIn>) => void, boolean, boolean]>([
    // what happens meanwhile, whether the store-bound scope holds, whether the session-only scope holds
    ['nothing', () => undefined, true, true],
    ['the clinic renamed (same id)', (s) => s.dispatch(setOrganization({ id: 1, name: 'North Clinic 2' })), true, true],
    ['a sign-out', () => endSession(), false, false],
    ['a sign-out and the same user back', (s) => (endSession(), beginSession(), s.dispatch(setUser({ id: 7 }))), false, false],
    // The sign-out action ends the session; the identity's sign-out event that follows changes nothing more.
    ['a sign-out, then its identity event', () => (endSession(), endSession()), false, false],
    ['another user', (s) => s.dispatch(setUser({ id: 8 })), false, true],
    ['no user', (s) => s.dispatch(setUser(null)), false, true],
    ['a clinic switch', (s) => s.dispatch(setOrganization({ id: 2, name: 'South Clinic' })), false, true],
  ])('%s', (_name, meanwhile, storeBound, sessionOnly) => {
    const store = signedIn();
    const bound = sessionScope(store.getState);
    const session = sessionScope();
    meanwhile(store);
    expect(bound.holds()).toBe(storeBound);
    expect(session.holds()).toBe(sessionOnly);
  });
});

describe('a component\'s scopes', () => {
  it('end at unmount; survive the StrictMode remount; end early when their owner says so', () => {
    const store = createTestStore({ user: { id: 7 }, organization: { id: 1 } });
    let captured: AnswerScope[] = [];
    let early: ReturnType<ReturnType<typeof usePageScope>> | null = null;
    function Page() {
      const scope = usePageScope();
      useEffect(() => {
        captured.push(scope());
        early = scope();
      }, [scope]);
      return null;
    }
    const page = render(
      <StrictMode>
        <Page />
      </StrictMode>,
      { wrapper: withPage(store) },
    );
    expect(captured.length).toBeGreaterThan(0);
    expect(captured.every((s) => s.holds())).toBe(true);
    early!.end();
    expect(early!.holds()).toBe(false);
    page.unmount();
    expect(captured.some((s) => s.holds())).toBe(false);
    captured = [];
  });

  it('a dialog\'s opening: a scope of the first opening no longer holds in the second', () => {
    const { result, rerender } = renderHook(({ open }) => useMountScope(open), { initialProps: { open: true } });
    const first = result.current();
    rerender({ open: false });
    expect(first.holds()).toBe(false);
    expect(result.current().holds()).toBe(false);
    rerender({ open: true });
    const second = result.current();
    expect([first.holds(), second.holds()]).toEqual([false, true]);
  });
});

describe('requests at a sign-out', () => {
  const server = setupServer(http.get('http://api.test/api/slow', async () => new Promise(() => undefined)));
  beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
  afterAll(() => server.close());
  const identity: ApiIdentity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 't', signOut: async () => undefined };

  it('a request on its way when the session ends is cut off; one sent after it is not', async () => {
    const api = createApiClient({ base: 'http://api.test/api', identity });
    const cut = api.get('/slow').catch((error: unknown) => error);
    await new Promise((resolve) => setTimeout(resolve, 20));
    endSession();
    const failure = await cut;
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).message).toBe(NETWORK_FAILURE_TEXT);
    const after = api.get('/slow');
    let settled = false;
    void after.finally(() => (settled = true)).catch(() => undefined);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(settled).toBe(false);
    // Not cut off by the same sign-out's second word; the next session's end cuts it off.
    endSession();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(settled).toBe(false);
    beginSession();
    endSession();
    await expect(after).rejects.toBeInstanceOf(ApiError);
  });
});

describe('the page boundary', () => {
  function Fragile({ record }: { record: { name?: { first: string } } }) {
    return <p>{record.name!.first}</p>;
  }

  it('a page that fails to draw shows its card with "Try again", which draws it afresh; a new address draws the new page', () => {
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let record: { name?: { first: string } } = {};
    const view = render(
      <PageBoundary path="/patient">
        <Fragile record={record} />
      </PageBoundary>,
    );
    expect(screen.getByRole('alert')).toHaveTextContent(PAGE_FAILED_TEXT);
    record = { name: { first: 'Ann' } };
    view.rerender(
      <PageBoundary path="/patient">
        <Fragile record={record} />
      </PageBoundary>,
    );
    // Still the card until the user asks again.
    expect(screen.getByRole('alert')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: TRY_AGAIN_TEXT }));
    expect(screen.getByText('Ann')).toBeInTheDocument();
    view.rerender(
      <PageBoundary path="/patient">
        <Fragile record={{}} />
      </PageBoundary>,
    );
    expect(screen.getByRole('alert')).toBeInTheDocument();
    view.rerender(
      <PageBoundary path="/patients">
        <p>the list</p>
      </PageBoundary>,
    );
    expect(screen.getByText('the list')).toBeInTheDocument();
    quiet.mockRestore();
  });
});
