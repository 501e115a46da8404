// One page, several scenes (?scene=...), each exposing a small driver on window.__kit.
import { createRoot } from 'react-dom/client';
import { useEffect, useState } from 'react';
import {
  AppButton,
  CancelButton,
  DateInput,
  FeedbackProviders,
  FormField,
  GlobalStylesheet,
  MenuRow,
  SearchBox,
  SelectField,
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

const SEVERITIES = ['primary', 'info', 'success', 'warning', 'danger', 'secondary'] as const;

/** Every control of the kit with its texts, on the page ground and on a card, and a toast of each kind. */
function ControlsScene() {
  const toast = useToast();
  const dialog = useMessageDialog();
  useEffect(() => {
    for (const type of ['info', 'success', 'warning', 'error', 'secondary', 'contrast'] as const) toast.show({ type, message: `A ${type} message.`, duration: 60_000 });
    Object.assign(window.__kit, { dialog });
  }, [toast, dialog]);
  const controls = (where: string) => (
    <div style={{ display: 'grid', gap: 12, padding: 16 }}>
      <div style={{ display: 'flex', gap: 8, flexWrap: 'wrap' }}>
        {SEVERITIES.map((severity) => (
          <AppButton key={severity} severity={severity}>
            {severity}
          </AppButton>
        ))}
        <CancelButton />
      </div>
      <FormField id={`${where}-empty`} label="Empty field" required placeholder="A placeholder" helpText="Help below the field." />
      <FormField id={`${where}-filled`} label="Filled field" value="An entered value" onChangeText={() => undefined} />
      <FormField id={`${where}-area`} type="textarea" label="Text area" placeholder="Several lines..." />
      <SelectField id={`${where}-select`} label="Select" placeholder="Select one" options={[{ label: 'One', value: 1 }]} optionLabel="label" optionValue="value" />
      <SearchBox id={`${where}-search`} value="" onChangeText={() => undefined} placeholder="Search..." />
      <DateInput id={`${where}-date`} label="Date" value={null} onChange={() => undefined} placeholder="Pick a date" />
      <MenuRow label="Menu row" value="its value" icon="pi pi-cog" onClick={() => undefined} />
      <MenuRow label="Active row" icon="pi pi-home" active onClick={() => undefined} />
      <MenuRow label="Danger row" icon="pi pi-trash" tone="danger" onClick={() => undefined} />
      <p className="label">A label</p>
      <p className="value">42</p>
      <p style={{ color: 'var(--text-secondary)' }}>Secondary text</p>
    </div>
  );
  return (
    <div style={{ background: 'var(--bg)', minHeight: '100vh' }}>
      <section data-ground="page">{controls('page')}</section>
      <section data-ground="card" className="card" style={{ margin: 16 }}>
        {controls('card')}
      </section>
    </div>
  );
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
      ) : scene === 'controls' ? (
        <FeedbackProviders>
          <ControlsScene />
        </FeedbackProviders>
      ) : (
        <ImageScene />
      )}
    </>
  );
}

createRoot(document.getElementById('root')!).render(<App />);
document.body.dataset.scene = scene;
