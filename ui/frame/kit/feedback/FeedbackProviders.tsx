// The three feedback services, nested the way the root layout mounts them.
import type { ReactNode } from 'react';
import { MessageDialogProvider } from './MessageDialog';
import { LoadingDialogProvider } from './LoadingDialog';
import { ToastProvider } from './ToastService';
import { getPlatform } from '../../platform/platformInfo';

export function FeedbackProviders({ children, toastAtTopInset }: { children?: ReactNode; toastAtTopInset?: boolean }) {
  const atTopInset = toastAtTopInset ?? getPlatform() === 'ios';
  return (
    <MessageDialogProvider>
      <LoadingDialogProvider>
        <ToastProvider atTopInset={atTopInset}>{children}</ToastProvider>
      </LoadingDialogProvider>
    </MessageDialogProvider>
  );
}
