// Start-up health probe. The answer names the stand-in, so that `make run` can tell it
// from another program on the same port.
export default function register(router) {
  router.get('/v2/health', () => ({ status: 'ok', service: 'velmora cloud stand-in' }), { auth: false });
}
