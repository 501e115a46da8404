// The frame of an administration page: a desktop header with title and line (and an optional
// back arrow), or the page header with a back button elsewhere.
import type { ReactNode } from 'react';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import './admin.css';

export interface AdminFrameProps {
  title: string;
  line: string;
  /** The page header's title outside the desktop frame (the desktop title when absent). */
  mobileTitle?: string;
  /** Back arrow of the desktop header. */
  back?: { label: string; onClick: () => void };
  /** Whether the page header shows its back button (outside the desktop frame). */
  mobileBack?: boolean;
  className?: string;
  children?: ReactNode;
}

export function AdminFrame({ title, line, mobileTitle, back, mobileBack = true, className, children }: AdminFrameProps) {
  const { isDesktopOS } = useLayoutMode();
  return (
    <div className={['records-page', 'admin-page', className].filter(Boolean).join(' ')}>
      {isDesktopOS ? (
        <div className="admin-desktop-header">
          {back ? (
            <button type="button" className="records-back" aria-label={back.label} onClick={back.onClick}>
              <i className="pi pi-arrow-left" aria-hidden="true" />
            </button>
          ) : null}
          <div>
            <h1 className="records-page-title">{title}</h1>
            <p className="admin-page-line">{line}</p>
          </div>
        </div>
      ) : (
        <PageHeader title={mobileTitle ?? title} backButton={mobileBack} />
      )}
      {children}
    </div>
  );
}
