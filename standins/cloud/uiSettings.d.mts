// Types of the settings module for the TypeScript suites.
import type { Cloud } from './server.mjs';

export function uiSettingsFor(cloud: Pick<Cloud, 'url' | 'authOrigin' | 'providersUrl'>, identityUrl: string): Record<`VITE_${string}`, string>;
