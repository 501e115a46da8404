// The FAQ the service publishes for the application (generation 2).
import { fail } from '../http.mjs';

export default function register(router) {
  router.get('/v2/faq', (ctx) => {
    if (ctx.query.get('surface') !== 'app') throw fail(400, 'surface must be app');
    const rows = ctx.store.collection('faq').filter();
    return {
      categories: rows.filter((r) => r.kind === 'category').map(({ slug, title }) => ({ slug, title })),
      items: rows.filter((r) => r.kind === 'item').map(({ slug, category, question, answer }) => ({ slug, category, question, answer })),
    };
  });
}
