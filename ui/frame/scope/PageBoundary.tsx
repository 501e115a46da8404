// One page's error boundary: a page that fails to render (a malformed field in an answer, say)
// shows a short card in its own place, never a blank window; "Try again" draws it afresh.
// A new address draws the new page whatever happened to the old one.
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { AppButton } from '../kit/controls/AppButton';
import './pageBoundary.css';

export const PAGE_FAILED_TEXT = 'Something went wrong on this page.';
export const TRY_AGAIN_TEXT = 'Try again';

export interface PageBoundaryProps {
  /** The address the page is drawn for. */
  path: string;
  children?: ReactNode;
}

interface PageBoundaryState {
  failed: boolean;
  path: string;
}

export class PageBoundary extends Component<PageBoundaryProps, PageBoundaryState> {
  override state: PageBoundaryState = { failed: false, path: this.props.path };

  static getDerivedStateFromProps(props: PageBoundaryProps, state: PageBoundaryState): Partial<PageBoundaryState> | null {
    return props.path === state.path ? null : { failed: false, path: props.path };
  }

  static getDerivedStateFromError(): Partial<PageBoundaryState> {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('The page failed to render:', error, info.componentStack);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="page-boundary" role="alert" data-testid="page-boundary">
        <p className="page-boundary-text">{PAGE_FAILED_TEXT}</p>
        <AppButton severity="secondary" onClick={() => this.setState({ failed: false })}>
          {TRY_AGAIN_TEXT}
        </AppButton>
      </div>
    );
  }
}
