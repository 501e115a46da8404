// The header of the record pages outside the desktop frame: title, an optional back button
// and the page's own controls. Stands where the frame's page header goes.
import type { ReactNode } from 'react';

export interface RecordsPageHeaderProps {
  title: string;
  onBack?: () => void;
  children?: ReactNode;
}

export function RecordsPageHeader({ title, onBack, children }: RecordsPageHeaderProps) {
  return (
    <header className="records-page-header">
      <div className="records-page-header-row">
        {onBack && (
          <button type="button" className="records-back" aria-label="Back" onClick={onBack}>
            <i className="pi pi-chevron-left" />
          </button>
        )}
        <h1 className="records-page-title">{title}</h1>
      </div>
      {children && <div className="records-page-header-tools">{children}</div>}
    </header>
  );
}
