// The seeded clinics' administration records: sensors shipped and on order, charges, support
// tickets and the published FAQ. Deterministic for a given `now`.

const DAY = 86_400_000;
const iso = (ms) => new Date(ms).toISOString();

export function billingSeed(now) {
  return {
    billingDevices: [
      { id: 1, organizationId: 1, identifier: 'JQX600-0232847', model: 'JQX600', status: 'ACTIVATED', carrier: 'UPS', trackingNumber: '1Z999AA10123456784', shippedAt: iso(now - 60 * DAY), activatedAt: iso(now - 55 * DAY) },
      { id: 2, organizationId: 1, identifier: 'JQX600-0232911', model: 'JQX600', status: 'SHIPPED', carrier: null, trackingNumber: '9400111899223', shippedAt: iso(now - 2 * DAY), activatedAt: null },
      { id: 3, organizationId: 2, identifier: 'JQX600-0240001', model: 'JQX600', status: 'ACTIVATED', carrier: 'FedEx', trackingNumber: null, shippedAt: iso(now - 40 * DAY), activatedAt: iso(now - 38 * DAY) },
    ],
    deviceOrders: [
      { id: 1, organizationId: 1, deviceId: 1, status: 'SHIPPED', ordinal: 1, amountCents: 24900, orderedAt: iso(now - 65 * DAY), chargedAt: iso(now - 64 * DAY), failureReason: null },
      { id: 2, organizationId: 1, deviceId: 2, status: 'SHIPPED', ordinal: 2, amountCents: 24900, orderedAt: iso(now - 10 * DAY), chargedAt: iso(now - 9 * DAY), failureReason: null },
      { id: 3, organizationId: 1, deviceId: null, status: 'PENDING', ordinal: 3, amountCents: 24900, orderedAt: iso(now - 3 * DAY), chargedAt: iso(now - 3 * DAY), failureReason: null },
      { id: 4, organizationId: 2, deviceId: 3, status: 'SHIPPED', ordinal: 1, amountCents: 24900, orderedAt: iso(now - 45 * DAY), chargedAt: iso(now - 44 * DAY), failureReason: null },
    ],
    payments: [
      { id: 1, organizationId: 1, kind: 'DEVICE', invoiceNumber: 'INV-0001', paidAt: iso(now - 64 * DAY), amountCents: 24900, periodStart: null, periodEnd: null, invoicePdfUrl: 'https://pay.velmora.example/invoices/INV-0001.pdf', receiptUrl: null },
      { id: 2, organizationId: 1, kind: 'DEVICE', invoiceNumber: 'INV-0002', paidAt: iso(now - 9 * DAY), amountCents: 24900, periodStart: null, periodEnd: null, invoicePdfUrl: null, receiptUrl: 'https://pay.velmora.example/receipts/INV-0002' },
      { id: 3, organizationId: 1, kind: 'DEVICE', invoiceNumber: 'INV-0003', paidAt: iso(now - 3 * DAY), amountCents: 24900, periodStart: null, periodEnd: null, invoicePdfUrl: null, receiptUrl: null },
      { id: 4, organizationId: 2, kind: 'DEVICE', invoiceNumber: 'INV-0004', paidAt: iso(now - 44 * DAY), amountCents: 24900, periodStart: null, periodEnd: null, invoicePdfUrl: 'https://pay.velmora.example/invoices/INV-0004.pdf', receiptUrl: null },
    ],
  };
}

export function supportSeed(now) {
  return {
    supportTickets: [
      {
        id: 1,
        organizationId: 1,
        userId: 1,
        ticketNumber: 'VEL-1001',
        type: 'SUPPORT',
        subject: 'Scans stop after a minute',
        category: 'Technical Issue',
        deviceId: null,
        deviceIdentifier: null,
        priority: 'Normal',
        status: 'Resolved',
        message: 'The scan stops after about a minute.\nIt happens every time.',
        createdAt: iso(now - 6 * DAY),
        updatedAt: iso(now - 5 * DAY),
        resolvedAt: iso(now - 5 * DAY),
        responses: [{ id: 1, fromRequester: false, author: 'Velmora Support', createdAt: iso(now - 5 * DAY), body: 'Please update to the latest version.' }],
      },
      {
        id: 2,
        organizationId: 1,
        userId: 1,
        ticketNumber: 'VEL-1002',
        type: 'WARRANTY',
        subject: 'Strap clip broke',
        category: null,
        deviceId: 1,
        deviceIdentifier: 'JQX600-0232847',
        priority: 'Normal',
        status: 'Closed',
        message: 'The clip broke off.',
        createdAt: iso(now - 30 * DAY),
        updatedAt: iso(now - 20 * DAY),
        resolvedAt: iso(now - 20 * DAY),
        responses: [],
      },
    ],
    faq: [
      { kind: 'category', slug: 'scans', title: 'Scans' },
      { kind: 'category', slug: 'billing', title: 'Billing' },
      { kind: 'category', slug: 'empty', title: 'Nothing here' },
      { kind: 'item', slug: 'scan-length', category: 'scans', question: 'How long does a scan take?', answer: 'A Now scan takes 90 seconds; a Core scan takes until 300 clean beats are counted.' },
      { kind: 'item', slug: 'contact', category: 'scans', question: 'What if the sensor loses contact?', answer: 'Moisten the electrodes and check the strap. <b>Markup</b> is shown as text.' },
      { kind: 'item', slug: 'velmora-day', category: 'billing', question: 'What is Velmora Day?', answer: 'The day of the month when scheduled units are charged.' },
    ],
  };
}
