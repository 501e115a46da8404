// Start-up health probe.
export default function register(router) {
  router.get('/v2/health', () => ({ status: 'ok' }), { auth: false });
}
