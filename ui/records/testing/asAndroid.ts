// Import first in a page test: a phone (the platform is read when the layout module loads).
(window as unknown as { __velmoraOs: { platform: string } }).__velmoraOs = { platform: 'android' };
