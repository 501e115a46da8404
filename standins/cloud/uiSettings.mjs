// The interface settings (VITE_* names) that point a window at one running cloud stand-in and an
// identity emulator address: what a test build reads from VELMORA_TEST_UI_SETTINGS.
import { SIGN_IN_CLIENTS } from './server.mjs';

export function uiSettingsFor(cloud, identityUrl) {
  return {
    VITE_API_BASE: `${cloud.url}/api`,
    VITE_AUTH_ORIGIN: cloud.authOrigin,
    VITE_HEALTH_URL: `${cloud.url}/v2/health`,
    VITE_AUTH_EMULATOR_URL: identityUrl,
    VITE_GOOGLE_WEB_CLIENT_ID: SIGN_IN_CLIENTS.googleClientId,
    VITE_APPLE_SERVICES_ID: SIGN_IN_CLIENTS.appleServicesId,
    VITE_GOOGLE_AUTH_ORIGIN: cloud.providersUrl,
    VITE_APPLE_AUTH_ORIGIN: cloud.providersUrl,
  };
}
