// The bottom sheet of options that replaces a pop-up menu on phones and tablets.
import { Sidebar } from 'primereact/sidebar';
import { KeyboardSafeContainer, SafeAreaSpacer } from '../../frame/kit';
import './lists.css';

export type ActionSheetItem =
  | { separator: true }
  | { separator?: false; label: string; icon?: string; command?: () => void; destructive?: boolean };

export interface ActionSheetProps {
  visible: boolean;
  onHide: () => void;
  items: ActionSheetItem[];
  title?: string;
}

export function ActionSheet({ visible, onHide, items, title = 'Options' }: ActionSheetProps) {
  return (
    <Sidebar
      visible={visible}
      onHide={onHide}
      position="bottom"
      showCloseIcon={false}
      className="action-sheet"
      blockScroll
      baseZIndex={1000}
      content={() => (
        <KeyboardSafeContainer className="action-sheet-body">
          <div className="action-sheet-head">
            <span className="action-sheet-title">{title}</span>
            <button type="button" className="action-sheet-close" aria-label="Close" onClick={onHide}>
              <i className="pi pi-times" />
            </button>
          </div>
          {items.map((item, index) =>
            item.separator ? (
              <hr key={`sep-${index}`} className="action-sheet-separator" />
            ) : (
              <button
                key={`${item.label}-${index}`}
                type="button"
                className={`action-sheet-item ${item.destructive ? 'action-sheet-destructive' : ''}`}
                onClick={() => {
                  item.command?.();
                  onHide();
                }}
              >
                {item.icon && <i className={item.icon} />}
                <span>{item.label}</span>
              </button>
            ),
          )}
          <SafeAreaSpacer position="bottom" />
        </KeyboardSafeContainer>
      )}
    />
  );
}
