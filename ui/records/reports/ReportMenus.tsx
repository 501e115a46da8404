// A report's send actions as a pop-up menu at the pointer and as the mobile action sheet.
import { forwardRef } from 'react';
import { ContextMenu } from 'primereact/contextmenu';
import { ActionSheet } from '../lists';

export interface SendActions {
  toPatient: () => void;
  toClinician: () => void;
}

export const sendItems = (actions: SendActions) => [
  { label: 'Send to Patient', icon: 'pi pi-envelope', command: actions.toPatient },
  { label: 'Send to Clinician', icon: 'pi pi-send', command: actions.toClinician },
];

export const ReportContextMenu = forwardRef<ContextMenu, { actions: SendActions; onHide: () => void }>(function ReportContextMenu({ actions, onHide }, ref) {
  return <ContextMenu ref={ref} model={sendItems(actions)} onHide={onHide} className="reports-menu" />;
});

export function ReportActionSheet({ visible, onHide, actions }: { visible: boolean; onHide: () => void; actions: SendActions }) {
  return <ActionSheet visible={visible} onHide={onHide} items={sendItems(actions)} />;
}
