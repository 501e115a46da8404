// The clinic administration services the pages use, replaceable as a whole in component tests.
import { createContext, useContext, type ReactNode } from 'react';
import { BillingService, type BillingServiceShape } from '../billing/billingService';
import { DashboardService, type DashboardServiceShape } from '../dashboard/dashboardService';
import { SupportTicketService, type SupportTicketServiceShape } from '../support/supportTicketService';

export interface ClinicServices {
  dashboard: DashboardServiceShape;
  billing: BillingServiceShape;
  support: SupportTicketServiceShape;
}

const ClinicServicesContext = createContext<ClinicServices>({ dashboard: DashboardService, billing: BillingService, support: SupportTicketService });

export function ClinicServicesProvider({ services, children }: { services: ClinicServices; children?: ReactNode }) {
  return <ClinicServicesContext.Provider value={services}>{children}</ClinicServicesContext.Provider>;
}

export function useClinicServices(): ClinicServices {
  return useContext(ClinicServicesContext);
}
