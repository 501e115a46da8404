// "/kiosk": the self-service station — the device bar, the flow's screens, the staff exit and the connect dialog.
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { AppButton, primeKeyboard, useMessageDialog } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { UserService, type UserServiceApi } from '../../frame/session/userService';
import { setUser } from '../../frame/store/sessionSlice';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { DeviceStatusChip } from '../devices/DeviceStatusChip';
import { ScanOverlay } from '../monitor/ScanOverlay';
import { KioskConnectDialog } from './KioskConnectDialog';
import { ContextScreen, CountdownScreen, IdentifyScreen, ResultScreen, ScanningScreen, StepDots, WelcomeScreen } from './KioskScreens';
import { FEEDBACK, staffExitAllowed } from './kioskRules';
import { StaffExitDialog } from './StaffExitDialog';
import { useKioskFlow, type KioskFlowOptions } from './useKioskFlow';
import { useLogoGesture } from './useLogoGesture';
import './kiosk.css';

export interface KioskPageProps extends KioskFlowOptions {
  userService?: Pick<UserServiceApi, 'getMyUser'>;
}

export function KioskPage({ userService = UserService, chime }: KioskPageProps) {
  const navigate = useNavigate();
  const dispatch = useAppDispatch();
  const messages = useMessageDialog();
  const kioskMode = useAppSelector((s) => s.auth.kioskMode);
  const device = useAppSelector((s) => s.device.device);
  const status = useAppSelector((s) => s.device.status);
  const connected = device !== null && status === 'connected';
  const flow = useKioskFlow({ chime });

  const [exitOpen, setExitOpen] = useState(false);
  const [connectOpen, setConnectOpen] = useState(!connected);

  const answerScope = usePageScope();
  useEffect(() => {
    const scope = answerScope();
    userService.getMyUser().then(
      (user) => {
        if (user && scope.holds()) dispatch(setUser({ ...user }));
      },
      (error: unknown) => console.error('Failed to refresh the kiosk user:', error),
    );
  }, [userService, dispatch, answerScope]);

  useEffect(() => {
    if (!kioskMode) navigate('/dashboard', { replace: true });
  }, [kioskMode, navigate]);

  useEffect(() => {
    if (connectOpen && connected) setConnectOpen(false);
  }, [connectOpen, connected]);

  const openExit = () => setExitOpen(true);
  const tapLogo = useLogoGesture(openExit);

  // The connect dialog and the staff exit hand over to each other until a sensor is connected.
  const closeConnect = () => {
    setConnectOpen(false);
    if (!connected) setExitOpen(true);
  };
  const closeExit = () => {
    setExitOpen(false);
    if (!connected) setConnectOpen(true);
  };

  const getMyScore = () => {
    primeKeyboard('tel');
    flow.identify();
  };
  const notMe = () => {
    primeKeyboard('tel');
    flow.notMe();
  };

  const choose = (answer: number) => {
    flow.chooseFeedback(answer);
    messages.open({
      type: 'info',
      title: 'Your Response',
      message: FEEDBACK[answer].message,
      buttons: [
        { label: 'Choose Again', severity: 'secondary', onClick: () => flow.chooseFeedback(null) },
        { label: 'Submit', onClick: () => flow.submitFeedback(answer) },
      ],
    });
  };

  const { step } = flow;
  const overlayStage = step === 'uploading' || step === 'analyzing' ? step : null;

  let screen;
  switch (step) {
    case 'welcome':
      screen = <WelcomeScreen connected={connected} onLogo={tapLogo} onStart={getMyScore} />;
      break;
    case 'identify':
      screen = <IdentifyScreen flow={flow} />;
      break;
    case 'context':
      screen = <ContextScreen flow={flow} onNotMe={notMe} />;
      break;
    case 'countdown':
      screen = <CountdownScreen flow={flow} />;
      break;
    case 'result':
      screen = <ResultScreen flow={flow} onChoose={choose} />;
      break;
    default:
      screen = <ScanningScreen flow={flow} />;
  }

  return (
    <div className="kiosk-page" data-testid="kiosk-page">
      {device && (
        <header className="kiosk-device-bar">
          <div className="kiosk-device-name">
            <span className="kiosk-device-caption">Connected Device</span>
            <strong>{device.name}</strong>
          </div>
          <div className="kiosk-device-chips">
            <DeviceStatusChip status={status} deviceType={device.type} />
            {connected && staffExitAllowed(step) && (
              <AppButton severity="secondary" icon="pi pi-lock" onClick={openExit}>
                Staff Exit
              </AppButton>
            )}
          </div>
        </header>
      )}
      <main className="kiosk-body">
        {screen}
        <StepDots step={step} />
      </main>
      <ScanOverlay stage={overlayStage} score={0} reportId={null} />
      <StaffExitDialog visible={exitOpen} onHide={closeExit} />
      <KioskConnectDialog open={connectOpen} onClose={closeConnect} />
    </div>
  );
}
