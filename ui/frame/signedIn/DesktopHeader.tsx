// The desktop frame's top bar: "Velmora", the selected sensor and its chips, the user menu.
import { useWidthAtLeast } from './useWindowWidth';
import { SidebarToggle } from '../layout/SidebarContext';
import { useAppSelector } from '../store/storeHooks';
import { WIDE_SIDEBAR_FROM_PX } from './AppSidebar';
import { useFramePieces } from './framePieces';
import { UserMenu } from './UserMenu';
import './signedIn.css';

export function DesktopHeader() {
  const { DeviceStatusChip } = useFramePieces();
  const device = useAppSelector((state) => state.device.device);
  const status = useAppSelector((state) => state.device.status);
  const narrow = !useWidthAtLeast(WIDE_SIDEBAR_FROM_PX);
  return (
    <header className="desktop-header" data-testid="desktop-header">
      <div className="desktop-header-left">
        {narrow ? <SidebarToggle /> : null}
        <div>
          <div className="desktop-header-title">
            <span>Velmora</span>
            {device ? (
              <>
                <span aria-hidden="false">|</span>
                <span data-testid="header-device-name">{device.name}</span>
              </>
            ) : null}
          </div>
          {device ? <DeviceStatusChip status={status} deviceType={device.type} /> : null}
        </div>
      </div>
      <UserMenu />
    </header>
  );
}
