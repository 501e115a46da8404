// The one way an answer is scoped before it is applied, and the page's error boundary.
export { beginSession, bothHold, endSession, sessionScope, sessionSignal, type AnswerScope, type OwnedScope } from './answerScope';
export { useMountScope, usePageScope } from './usePageScope';
export { PageBoundary, PAGE_FAILED_TEXT, TRY_AGAIN_TEXT } from './PageBoundary';
