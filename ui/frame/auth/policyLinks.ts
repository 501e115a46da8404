// The product site's terms of use and privacy policy, opened outside the program.
import { productSiteUrl } from '../config/settings';

export const PolicyLinks = Object.freeze({
  terms: `${productSiteUrl}/terms`,
  privacy: `${productSiteUrl}/privacy`,
});
