import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { invoke, isNativeShell } from './frame/bridge';

// Asked for as soon as the first script runs: every plug-in is set up before the window
// exists, so the shell answers from the very first page load on. The shown version
// ([data-testid="app-version"]) is what e2e/shell/startup.test.ts checks.
const version: Promise<string | null> = isNativeShell()
  ? invoke<string>('plugin:app|version').catch(() => null)
  : Promise.resolve(null);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App version={version} />
  </StrictMode>,
);
