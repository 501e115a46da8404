// The title bar a page draws where the frame has no header: back or menu, title, user, sensor row.
import type { ReactNode } from 'react';
import { SafeAreaSpacer, useStackBack } from '../kit';
import { SidebarToggle } from '../layout/SidebarContext';
import { useLayoutMode } from '../platform/layoutMode';
import { useAppSelector } from '../store/storeHooks';
import { useFramePieces } from './framePieces';
import { UserMenu } from './UserMenu';
import './signedIn.css';

export interface PageHeaderProps {
  title: string;
  backButton?: boolean;
  modal?: boolean;
  onBack?: () => void;
  noShadow?: boolean;
  noGlow?: boolean;
  backgroundClassName?: string;
  children?: ReactNode;
}

export function PageHeader({ title, backButton = false, modal = false, onBack, noShadow = false, noGlow = false, backgroundClassName, children }: PageHeaderProps) {
  const stackBack = useStackBack();
  const { isTabletLayout } = useLayoutMode();
  const { DeviceStatusChip } = useFramePieces();
  const device = useAppSelector((state) => state.device.device);
  const status = useAppSelector((state) => state.device.status);
  const classes = ['page-header', backgroundClassName, noShadow ? '' : 'page-header-shadow'].filter(Boolean).join(' ');
  return (
    <header className={classes} data-testid="page-header">
      <SafeAreaSpacer position="top" />
      {noGlow ? null : <div className="page-header-glow" aria-hidden="true" />}
      <div className="page-header-row">
        {backButton ? (
          <button type="button" className="page-header-back" aria-label="Go back" onClick={() => (modal ? onBack?.() : stackBack())}>
            <i className="pi pi-chevron-left" aria-hidden="true" />
          </button>
        ) : isTabletLayout ? (
          <SidebarToggle />
        ) : null}
        <h1 className="page-header-title">{title}</h1>
        <UserMenu avatarOnly />
      </div>
      {device ? (
        <div className="page-header-device" data-testid="page-header-device">
          <span>{device.name}</span>
          <DeviceStatusChip status={status} deviceType={device.type} />
        </div>
      ) : null}
      {children}
    </header>
  );
}
