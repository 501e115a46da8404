// The three feedback services, nested the way the root layout mounts them.
import type { ReactNode } from 'react';
import { MessageDialogProvider } from './MessageDialog';
import { LoadingDialogProvider } from './LoadingDialog';
import { ToastProvider } from './ToastService';

export function FeedbackProviders({ children, toastAtTopInset }: { children?: ReactNode; toastAtTopInset?: boolean }) {
  return (
    <MessageDialogProvider>
      <LoadingDialogProvider>
        <ToastProvider atTopInset={toastAtTopInset}>{children}</ToastProvider>
      </LoadingDialogProvider>
    </MessageDialogProvider>
  );
}
