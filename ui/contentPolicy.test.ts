// The connection origins the build lists for the documents' policy.
import { describe, expect, it } from 'vitest';
import { connectEntries, IDENTITY_ORIGINS } from './contentPolicy';

describe('connectEntries', () => {
  it('names each connection setting with its origin, then the hosted identity provider', () => {
    expect(
      connectEntries({
        VITE_API_BASE: 'https://api.velmora.example/api',
        VITE_HEALTH_URL: 'https://api.velmora.example/v2/health',
        VITE_AUTH_ORIGIN: 'https://signin.velmora.example/',
        VITE_AUTH_EMULATOR_URL: '',
        VITE_GOOGLE_AUTH_ORIGIN: 'https://accounts.google.com',
      }),
    ).toEqual([
      { setting: 'VITE_API_BASE', origin: 'https://api.velmora.example' },
      { setting: 'VITE_HEALTH_URL', origin: 'https://api.velmora.example' },
      { setting: 'VITE_AUTH_ORIGIN', origin: 'https://signin.velmora.example' },
      { setting: 'VITE_AUTH_EMULATOR_URL', origin: '' },
      ...IDENTITY_ORIGINS.map((origin) => ({ origin })),
    ]);
  });

  it.each([
    ['http://127.0.0.1:48180/api', 'http://127.0.0.1:48180'],
    ['HTTPS://API.Velmora.Example:443/api', 'https://api.velmora.example'],
    ['not an address', ''],
    ['ftp://files.velmora.example', ''],
    [undefined, ''],
  ])('%s gives the origin %j', (value, origin) => {
    expect(connectEntries({ VITE_API_BASE: value })[0]).toEqual({ setting: 'VITE_API_BASE', origin });
  });
});
