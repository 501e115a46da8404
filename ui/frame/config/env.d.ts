// Build-time settings read through import.meta.env (see ui/.env).
interface ImportMetaEnv {
  readonly VITE_API_BASE: string;
  readonly VITE_AUTH_ORIGIN: string;
  readonly VITE_HEALTH_URL: string;
  readonly VITE_FIREBASE_API_KEY: string;
  readonly VITE_FIREBASE_AUTH_DOMAIN: string;
  readonly VITE_FIREBASE_PROJECT_ID: string;
  readonly VITE_FIREBASE_STORAGE_BUCKET: string;
  readonly VITE_FIREBASE_MESSAGING_SENDER_ID: string;
  readonly VITE_FIREBASE_APP_ID: string;
  readonly VITE_FIREBASE_MEASUREMENT_ID: string;
  readonly VITE_AUTH_EMULATOR_URL?: string;
  readonly VITE_GOOGLE_WEB_CLIENT_ID: string;
  readonly VITE_GOOGLE_IOS_CLIENT_ID: string;
  readonly VITE_APPLE_SERVICES_ID: string;
  readonly VITE_GOOGLE_AUTH_ORIGIN: string;
  readonly VITE_APPLE_AUTH_ORIGIN: string;
  readonly VITE_PRIVILEGED_EMAILS?: string;
  readonly VITE_PRODUCT_SITE_URL: string;
  readonly VITE_SUPPORT_EMAIL: string;
}
