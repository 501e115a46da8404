// Keeps the last content of a page clear of the phone tab bar.
import { useLayoutMode } from '../../platform/layoutMode';
import { SafeAreaSpacer } from './SafeAreaSpacer';

export const TAB_BAR_CLEARANCE_PX = 92;

export function TabBarSpacer() {
  const layout = useLayoutMode();
  if (layout.isDesktopOS) return null;
  if (layout.isTabletLayout) return <SafeAreaSpacer position="bottom" />;
  return (
    <>
      <div className="tab-bar-spacer" aria-hidden="true" style={{ paddingBottom: TAB_BAR_CLEARANCE_PX, flexShrink: 0 }} />
      <SafeAreaSpacer position="bottom" />
    </>
  );
}
