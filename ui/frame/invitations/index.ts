// Invitations and clinic creation: the services, the entering hook and the state list.
export { InvitationService, createInvitationService, type Invitation, type InvitationServiceApi, type InvitationStatus } from './invitationService';
export { ClinicService, createClinicService, clinicBody, type ClinicBody, type ClinicForm } from './clinicService';
export { useEnterOrganization } from './useEnterOrganization';
export { UsStateList, type StateOption } from './usStateList';
export { UsStateSelect, type UsStateSelectProps } from './UsStateSelect';
