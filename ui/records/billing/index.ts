// The billing folder's surface for harnesses: the page and its service over a given API.
export { BillingPage } from './BillingPage';
export { createBillingService, type BillingServiceShape } from './billingService';
