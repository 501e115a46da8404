// The full-screen start-up layer: the gauge run inside the shell, the logo on the web, the
// connection error view with its Retry, and the footer. index.html paints the same layer
// before any script runs.
import { ReadinessGauge } from '../kit/gauge/ReadinessGauge';
import { LoadingIndicator } from '../kit/feedback/LoadingIndicator';
import { SafeAreaSpacer } from '../kit/keyboard/SafeAreaSpacer';
import './startupSplash.css';

export type HealthStatus = 'idle' | 'checking' | 'retrying' | 'success' | 'error';

export const CONNECTION_ERROR = "Couldn't establish connection with the server";
export const TAGLINE = 'Measure Human Readiness in Seconds';

export interface StartupSplashProps {
  /** Unknown until the layout has mounted; then only the variant that applies is rendered. */
  isWeb: boolean | undefined;
  status: HealthStatus;
  healthy: boolean;
  gaugeDone: boolean;
  onGaugeDone(): void;
  onRetry(): void;
}

function Logo() {
  return <img className="startup-logo" src="/images/logo.svg" alt="Velmora" />;
}

export function StartupSplash({ isWeb, status, healthy, gaugeDone, onGaugeDone, onRetry }: StartupSplashProps) {
  const failed = status === 'error' || status === 'retrying';
  const showApp = isWeb !== true;
  const showWeb = isWeb !== false;
  return (
    <div
      id="startup-splash"
      className={`startup-splash${healthy ? ' startup-splash-leaving' : ''}`}
      data-status={status}
      aria-busy={!failed && !healthy}
    >
      <div className="startup-content">
        {failed ? (
          <div className="startup-error" role="alert">
            {showApp ? (
              <div className="startup-variant-app">
                <ReadinessGauge size="sm" to={100} min={100} error showPercentage={false} />
              </div>
            ) : null}
            {showWeb ? (
              <div className="startup-variant-web">
                <Logo />
              </div>
            ) : null}
            <h1 className="startup-error-heading">{CONNECTION_ERROR}</h1>
            <button type="button" className="startup-retry" disabled={status === 'retrying'} onClick={onRetry}>
              {status === 'retrying' ? 'Retrying...' : 'Retry'}
            </button>
            <p className="startup-error-help">If the problem persists, please contact support.</p>
          </div>
        ) : (
          <>
            {showApp ? (
              <div className="startup-variant-app">
                <ReadinessGauge to={100} min={gaugeDone ? 100 : 5} speed={1} showLabel onComplete={onGaugeDone} />
              </div>
            ) : null}
            {showWeb ? (
              <div className="startup-variant-web">
                <Logo />
                <LoadingIndicator />
              </div>
            ) : null}
          </>
        )}
      </div>
      <footer className="startup-footer">
        <div>
          Velmora © {new Date().getFullYear()}
        </div>
        <div>{TAGLINE}</div>
        <SafeAreaSpacer position="bottom" />
      </footer>
    </div>
  );
}
