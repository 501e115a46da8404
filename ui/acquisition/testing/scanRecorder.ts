// A fake bridge that answers device searches and keeps the channel of each scan, in order, so a
// test can send device lists on the scan of its choice.
import { channelIdOf, type FakeBridge } from '../../frame/testing/fakeBridge';

export function recordScans(bridge: FakeBridge): number[] {
  const channels: number[] = [];
  bridge
    .on('plugin:gattway|scan', (args) => {
      channels.push(channelIdOf(args.onDevices));
      return null;
    })
    .on('plugin:gattway|stop_scan', () => null)
    .on('plugin:gattway|scanning_state', () => null);
  return channels;
}
