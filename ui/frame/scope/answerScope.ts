// Whom an answer belongs to. A request captures a scope when it starts; its answer may change
// the store, the cache, the screen or the address only while that scope still holds: the same
// signed-in session, the same user and clinic, and (for a page or a dialog) the same mounting
// or opening. A sign-out ends the session for every answer still on its way and cancels the
// requests themselves.
import type { RootState } from '../store/stateStore';

export interface AnswerScope {
  /** The session, clinic, page and opening that asked are all still the ones in force. */
  holds(): boolean;
}

// One page, one session at a time: the count of sessions ended so far, whether the current one
// is still open, and the signal of the requests sent in it.
let ended = 0;
let open = true;
let requests = new AbortController();

/**
 * A sign-out has begun: answers asked for until now no longer count, and their requests stop.
 * Once per session: the sign-out action ends it first, and the identity's own sign-out event
 * that follows must not cut off what the action still sends (the sensor's lease given back).
 */
export function endSession(): void {
  if (!open) return;
  open = false;
  ended += 1;
  const stopping = requests;
  requests = new AbortController();
  stopping.abort();
}

/** Someone is signed in (again): the next sign-out ends this session. */
export function beginSession(): void {
  open = true;
}

/** Aborted when the session in which the request is sent ends. */
export function sessionSignal(): AbortSignal {
  return requests.signal;
}

const idOf = (value: number | string | null | undefined) => value ?? null;

/**
 * Holds until the session ends; with the store, also only while the signed-in user and the
 * current clinic are those of the moment of capture (a flow that itself signs in or enters a
 * clinic asks without the store).
 */
export function sessionScope(getState?: () => RootState): AnswerScope {
  const at = ended;
  if (!getState) return { holds: () => ended === at };
  const { user, organization } = getState().auth;
  const userId = idOf(user.id);
  const clinicId = idOf(organization.id);
  return {
    holds: () => {
      if (ended !== at) return false;
      const now = getState().auth;
      return idOf(now.user.id) === userId && idOf(now.organization.id) === clinicId;
    },
  };
}

/** A scope its owner may also end early: the effect that asked runs again, a newer request replaces it. */
export interface OwnedScope extends AnswerScope {
  end(): void;
}

export function bothHold(first: AnswerScope, second: AnswerScope): OwnedScope {
  let ended = false;
  return {
    holds: () => !ended && first.holds() && second.holds(),
    end: () => {
      ended = true;
    },
  };
}
