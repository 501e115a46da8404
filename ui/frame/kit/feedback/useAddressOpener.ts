// Opening an address outside the program (the system browser, the mail program) and, when the
// system cannot, telling the user so in the opener's own words. A caller whose earlier steps
// worked (an order that was created) never reports them as failed for it.
import { useCallback } from 'react';
import { openExternal, type OpenExternalOptions } from '../../platform/platformInfo';
import { useToast } from './ToastService';

/** The error toast's text when `address` could not be opened, with the opener's reason. */
export function addressNotOpenedText(address: string, reason: unknown): string {
  const why = reason instanceof Error ? reason.message : typeof reason === 'string' ? reason : '';
  return why ? `The address ${address} could not be opened: ${why}` : `The address ${address} could not be opened.`;
}

/** A function that opens an address and answers whether it could; a failure is shown as an error toast. */
export function useAddressOpener(): (address: string, options?: OpenExternalOptions) => Promise<boolean> {
  const toast = useToast();
  return useCallback(
    async (address, options) => {
      try {
        await openExternal(address, options);
        return true;
      } catch (reason) {
        toast.error(addressNotOpenedText(address, reason));
        return false;
      }
    },
    [toast],
  );
}
