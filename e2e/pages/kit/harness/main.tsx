// One page, several scenes (?scene=...), each exposing a small driver on window.__kit.
import { createRoot } from 'react-dom/client';
import { useEffect, useState } from 'react';
import {
  FeedbackProviders,
  GlobalStylesheet,
  KeyboardSafeContainer,
  ReadinessGauge,
  ScreenStack,
  installKeyboardAvoidance,
  useLoadingDialog,
  useMessageDialog,
  useScreenStack,
  useToast,
} from '../../../../ui/frame/kit';
import { renderScoreImage, uploadScoreImage } from '../../../../ui/records/scoreImage';

type Driver = Record<string, unknown>;
declare global {
  interface Window {
    __kit: Driver;
    __completions?: number;
  }
}
window.__kit = {};
const params = new URLSearchParams(window.location.search);
const scene = params.get('scene') ?? 'feedback';

function FeedbackDriver() {
  const toast = useToast();
  const dialog = useMessageDialog();
  const loading = useLoadingDialog();
  useEffect(() => {
    Object.assign(window.__kit, { toast, dialog, loading, actions: [] as string[] });
  }, [toast, dialog, loading]);
  return (
    <div style={{ padding: 24 }}>
      <button id="before" type="button">
        focused before
      </button>
    </div>
  );
}

function GaugeScene() {
  const to = Number(params.get('to') ?? 100);
  const min = Number(params.get('min') ?? 5);
  const speed = Number(params.get('speed') ?? 1);
  return (
    <ReadinessGauge
      to={to}
      min={min}
      speed={speed}
      horizontal={params.has('horizontal')}
      showLabel
      onComplete={() => {
        window.__completions = (window.__completions ?? 0) + 1;
      }}
    />
  );
}

function KeyboardScene() {
  useEffect(() => installKeyboardAvoidance(), []);
  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100vh' }}>
      <div id="scroller" style={{ flex: '1 1 auto', overflowY: 'auto', paddingBottom: 5 }}>
        <input id="early-field" placeholder="early" style={{ display: 'block', height: 30 }} />
        {Array.from({ length: 30 }, (_, i) => (
          <div key={i} style={{ height: 40, background: '#223', margin: '0 0 4px' }}>
            row {i}
          </div>
        ))}
        <input id="late-field" placeholder="late" style={{ display: 'block', height: 30 }} />
      </div>
      <div style={{ display: 'flex', height: 300, flexShrink: 0 }}>
        <div id="roomy" style={{ width: '50%', overflowY: 'auto' }}>
          <div style={{ paddingBottom: 300 }}>
            <div style={{ height: 100, background: '#334' }}>short content</div>
          </div>
        </div>
        <KeyboardSafeContainer style={{ width: '50%' }}>
          <div id="guarded" style={{ height: 300, overflowY: 'auto' }}>
            <div style={{ height: 290, background: '#445' }}>guarded</div>
          </div>
        </KeyboardSafeContainer>
      </div>
    </div>
  );
}

function StackDriver() {
  const stack = useScreenStack();
  useEffect(() => {
    window.__kit.stack = stack;
    window.__kit.pushScreen = (key: string) =>
      stack?.push({
        key,
        node: (
          <div style={{ padding: 24, height: '100%', background: '#123' }}>
            screen {key} <input aria-label={`field of ${key}`} />
          </div>
        ),
      });
  }, [stack]);
  return <div style={{ padding: 24 }}>base page</div>;
}

function StackScene() {
  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100vh' }}>
      <ScreenStack>
        <StackDriver />
      </ScreenStack>
    </div>
  );
}

function ImageScene() {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    Object.assign(window.__kit, { renderScoreImage, uploadScoreImage });
    setReady(true);
  }, []);
  return ready ? <p id="image-ready">ready</p> : null;
}

function App() {
  return (
    <>
      <GlobalStylesheet />
      {scene === 'feedback' ? (
        <FeedbackProviders>
          <FeedbackDriver />
        </FeedbackProviders>
      ) : scene === 'gauge' ? (
        <GaugeScene />
      ) : scene === 'keyboard' ? (
        <KeyboardScene />
      ) : scene === 'stack' ? (
        <StackScene />
      ) : (
        <ImageScene />
      )}
    </>
  );
}

createRoot(document.getElementById('root')!).render(<App />);
document.body.dataset.scene = scene;
