// The support mailbox link the help pages share.
import { supportEmail } from '../../frame/config/settings';
import { openExternal } from '../../frame/platform/platformInfo';

export { supportEmail };

export function openSupportMail(): void {
  void openExternal(`mailto:${supportEmail}`).catch(() => undefined);
}
