import '../testing/asLinux';
import { describe, expect, it, vi } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { installFakeBridge } from '../../frame/testing/fakeBridge';
import { toastMessages } from '../../frame/testing/pageHarness';
import { renderAdmin } from '../testing/adminHarness';
import { cannedAnswers, setWidth, fakeCloudPerFile } from '../testing/recordsHarness';
import { EditOrganizationAddressPage } from './EditOrganizationAddressPage';
import { EditOrganizationNamePage } from './EditOrganizationNamePage';
import { OrganizationPage } from './OrganizationPage';

const cloud = fakeCloudPerFile();

const USERS = [
  { id: 100, organization_id: 4, user_id: 1, role: 'owner', user_name: 'Ann Lee', user_email: 'ann@clinic.test' },
  { id: 101, organization_id: 4, user_id: 20, role: 'admin', user_name: 'Ada Admin', user_email: 'ada@clinic.test' },
  { id: 102, organization_id: 4, user_id: 3, role: 'member', user_email: 'max@clinic.test' },
  { id: 103, organization_id: 4, user_id: 7, role: 'member' },
];
const ADDRESS = { address: '1 Congress Ave', city: 'Austin', state: 'TX', zip: '78701', country: 'United States' };

function serve(overrides: Parameters<typeof cannedAnswers>[1] = {}) {
  cloud.respond(
    cannedAnswers((request) => {
      const key = `${request.method} ${request.path}`;
      switch (key) {
        case 'GET /api/user/admin/org/users':
          return { body: { users: USERS } };
        case 'GET /api/user/admin/invitations':
          return { body: { invitations: [{ id: 5, email: 'new@clinic.test', role: 'admin', status: 'pending', created_at: '2026-01-02T10:00:00Z' }, { id: 6, email: 'old@clinic.test', role: 'member', status: 'accepted' }] } };
        case 'GET /v2/organizations/4/address':
          return { body: { address: ADDRESS } };
        default:
          return { body: {} };
      }
    }, overrides),
  );
}

const rows = () => screen.getAllByTestId('member-row');
const rowOf = (text: string) => rows().find((r) => r.textContent?.includes(text)) as HTMLElement;
const pressYes = async () => fireEvent.click(await screen.findByRole('button', { name: 'Yes' }));

describe('/organization in the desktop frame', { timeout: 20_000 }, () => {
  it('an admin sees the members, no role choice or usable removal on the owner or their own row', async () => {
    setWidth(1280);
    serve();
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'Admin' });
    expect(screen.getByText('Organization Settings')).toBeInTheDocument();
    expect(screen.getByText('Manage your organization details and members')).toBeInTheDocument();
    await waitFor(() => expect(rows()).toHaveLength(4));
    expect(screen.getByTestId('address-value').textContent).toBe('1 Congress Ave\nAustin, TX 78701\nUnited States');
    expect(rowOf('Member #7').textContent).toContain('No email');
    expect(rowOf('Member #7').textContent).toContain('M#');
    for (const [name, hint] of [
      ['Ann Lee', 'You cannot remove the owner'],
      ['Ada Admin', 'You cannot remove yourself.'],
    ]) {
      const row = rowOf(name);
      expect(within(row).queryByLabelText(`Role of ${name}`)).toBeNull();
      expect(within(row).getByRole('button', { name: 'Remove' })).toBeDisabled();
      expect(within(row).getByRole('button', { name: 'Remove' })).toHaveAttribute('title', hint);
    }
    expect(within(rowOf('max@clinic.test')).getByRole('button', { name: 'Remove' })).toBeEnabled();
    expect(within(rowOf('max@clinic.test')).getByRole('button', { name: 'Remove' })).toHaveAttribute('title', 'Remove member');
    // A manager may rename but not change the address.
    const details = screen.getByRole('region', { name: 'Details' });
    expect(within(details).getAllByRole('button', { name: 'Edit' })).toHaveLength(1);
    expect(screen.getByRole('button', { name: 'Leave Organization' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Delete Organization' })).toBeNull();
    fireEvent.click(screen.getByRole('tab', { name: 'Pending Invitations' }));
    expect(screen.getAllByTestId('invitation-row')).toHaveLength(1);
    expect(screen.getByText('new@clinic.test')).toBeInTheDocument();
  });

  it('a role the drop-down does not offer reads as itself in it, not as an empty field', async () => {
    setWidth(1280);
    const viewer = { id: 104, organization_id: 4, user_id: 8, role: 'viewer', user_name: 'Vic Vale', user_email: 'vic@clinic.test' };
    serve({ 'GET /api/user/admin/org/users': { body: { users: [...USERS, viewer] } } });
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'owner' });
    await waitFor(() => expect(rows()).toHaveLength(5));
    const choice = within(rowOf('Vic Vale')).getByLabelText('Role of Vic Vale').closest('.p-dropdown') as HTMLElement;
    expect(choice.querySelector('.p-dropdown-label')?.textContent).toBe('Viewer');
    const member = within(rowOf('max@clinic.test')).getByLabelText('Role of max@clinic.test').closest('.p-dropdown') as HTMLElement;
    expect(member.querySelector('.p-dropdown-label')?.textContent).toBe('Member');
  });

  it('a member reads the list from the next reading after a 403, sees no toolbar and never asks for invitations', async () => {
    setWidth(1280);
    serve({
      'GET /api/user/admin/org/users': { status: 403, body: { message: 'Only owners and admins can list organization users' } },
      'GET /api/organization/4/members': { body: { members: [{ id: 100, user_id: 1, role: 'owner', user: { id: 1, full_name: 'Ann Lee', email: 'ann@clinic.test' } }] } },
    });
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'member' });
    await waitFor(() => expect(rows()).toHaveLength(1));
    expect(toastMessages()).toEqual([]);
    expect(screen.queryByRole('button', { name: 'Refresh' })).toBeNull();
    expect(screen.queryByRole('tab', { name: 'Pending Invitations' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Edit' })).toBeNull();
    expect(cloud.to('/api/user/admin/invitations')).toHaveLength(0);
  });

  it('an owner sees both edits, the transfer note and deleting; deleting runs the forced silent access check', async () => {
    setWidth(1280);
    serve();
    const accessCheck = vi.fn(async () => 'switch' as const);
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'owner', accessCheck });
    await waitFor(() => expect(rows()).toHaveLength(4));
    expect(within(screen.getByRole('region', { name: 'Details' })).getAllByRole('button', { name: 'Edit' })).toHaveLength(2);
    expect(screen.getByText('Transfer Organization')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Leave Organization' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Delete Organization' }));
    expect(await screen.findByText('Delete Riverside Clinic? This action cannot be undone.')).toBeInTheDocument();
    await pressYes();
    await waitFor(() => expect(toastMessages()).toContain('Organization deleted.'));
    expect(cloud.to('/api/user/admin/organization/4').map((r) => r.method)).toEqual(['DELETE']);
    expect(accessCheck).toHaveBeenCalledWith({ force: true, announce: false });
  });

  it('the transfer note\'s mailbox link opens through the opener, not in the window', async () => {
    setWidth(1280);
    serve();
    const bridge = installFakeBridge({ platform: 'linux' });
    bridge.on('plugin:opener|open_url', { args: { url: 'string' } });
    try {
      renderAdmin(<OrganizationPage />, { route: '/organization', role: 'owner' });
      const link = screen.getByRole('link', { name: 'support@velmora.test' });
      expect(fireEvent.click(link)).toBe(false);
      await waitFor(() => expect(bridge.callsOf('plugin:opener|open_url')).toEqual([{ url: 'mailto:support@velmora.test' }]));
    } finally {
      bridge.uninstall();
    }
  });

  it.each([
    [true, 'Invitation sent to max@clinic.test.'],
    [false, 'The invitation was created but the email could not be sent. Cancel it and invite again.'],
  ])('inviting with emailSent %s shows its toast, closes the dialog and reloads both lists', async (emailSent, toast) => {
    setWidth(1280);
    serve({ 'POST /v2/organizations/4/invitations': { body: { emailSent } } });
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'owner' });
    await waitFor(() => expect(rows()).toHaveLength(4));
    fireEvent.click(screen.getByRole('button', { name: 'Add Member' }));
    fireEvent.change(await screen.findByPlaceholderText('name@clinic.com'), { target: { value: ' max@clinic.test ' } });
    fireEvent.click(screen.getByRole('radio', { name: 'Admin' }));
    fireEvent.click(screen.getByRole('button', { name: 'Invite' }));
    await waitFor(() => expect(toastMessages()).toContain(toast));
    expect(cloud.to('/v2/organizations/4/invitations')[0].body).toEqual({ email: 'max@clinic.test', fullName: 'max', role: 'admin' });
    await waitFor(() => expect(screen.queryByPlaceholderText('name@clinic.com')).toBeNull());
    await waitFor(() => expect(cloud.to('/api/user/admin/invitations')).toHaveLength(2));
    expect(cloud.to('/api/user/admin/org/users')).toHaveLength(2);
  });

  it.each([
    ['   ', 'Please enter an email address.'],
    ['max@clinic', 'Email must be valid.'],
  ])('inviting %j warns %j and sends nothing', async (email, warning) => {
    setWidth(1280);
    serve();
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'owner' });
    fireEvent.click(screen.getByRole('button', { name: 'Add Member' }));
    fireEvent.change(await screen.findByPlaceholderText('name@clinic.com'), { target: { value: email } });
    fireEvent.click(screen.getByRole('button', { name: 'Invite' }));
    await waitFor(() => expect(toastMessages()).toContain(warning));
    expect(cloud.to('/v2/organizations/4/invitations')).toHaveLength(0);
    expect(screen.getByPlaceholderText('name@clinic.com')).toBeInTheDocument();
  });

  it('removing asks first, then reloads; a failure shows the server message', async () => {
    setWidth(1280);
    serve({ 'DELETE /api/user/organization/4/members/103': { status: 409, body: { message: 'Member has open work' } } });
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'owner' });
    await waitFor(() => expect(rows()).toHaveLength(4));
    fireEvent.click(within(rowOf('max@clinic.test')).getByRole('button', { name: 'Remove' }));
    expect(await screen.findByText('Remove max@clinic.test from Riverside Clinic?')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'No' }));
    expect(cloud.to('/api/user/organization/4/members/102')).toHaveLength(0);
    fireEvent.click(within(rowOf('max@clinic.test')).getByRole('button', { name: 'Remove' }));
    await pressYes();
    await waitFor(() => expect(toastMessages()).toContain('Member removed.'));
    fireEvent.click(within(rowOf('Member #7')).getByRole('button', { name: 'Remove' }));
    await pressYes();
    await waitFor(() => expect(toastMessages()).toContain('Member has open work'));
  });

  it('changing a role updates the row', async () => {
    setWidth(1280);
    serve();
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'owner' });
    await waitFor(() => expect(rows()).toHaveLength(4));
    fireEvent.click(rowOf('max@clinic.test').querySelector('.p-dropdown-trigger')!);
    fireEvent.click(await screen.findByRole('option', { name: 'Admin' }));
    await waitFor(() => expect(toastMessages()).toContain('Member role updated.'));
    expect(cloud.to('/api/user/organization/4/members/102')[0]).toMatchObject({ method: 'PUT', body: { role: 'admin' } });
  });

  it('leaving asks, leaves and runs the forced silent access check', async () => {
    setWidth(1280);
    serve();
    const accessCheck = vi.fn(async () => 'switch' as const);
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'member', accessCheck });
    fireEvent.click(screen.getByRole('button', { name: 'Leave Organization' }));
    expect(await screen.findByText('Confirm Leave')).toBeInTheDocument();
    expect(screen.getByText('Leave Riverside Clinic? You will lose access to this organization.')).toBeInTheDocument();
    await pressYes();
    await waitFor(() => expect(toastMessages()).toContain('You left the organization.'));
    expect(cloud.to('/v2/organizations/4/leave')).toHaveLength(1);
    expect(accessCheck).toHaveBeenCalledWith({ force: true, announce: false });
  });

  it('a failing address read shows its message', async () => {
    setWidth(1280);
    serve({ 'GET /v2/organizations/4/address': { status: 500, body: { message: 'Address store is down' } } });
    renderAdmin(<OrganizationPage />, { route: '/organization', role: 'owner' });
    await waitFor(() => expect(toastMessages()).toContain('Address store is down'));
    expect(screen.getByTestId('address-value').textContent).toBe('Not set');
  });
});

describe('the name and address pages', { timeout: 20_000 }, () => {
  it('the name page trims, renames in the store and returns', async () => {
    setWidth(1280);
    serve();
    const { store } = renderAdmin(<EditOrganizationNamePage />, { route: '/organization/edit-name', role: 'admin' });
    const field = screen.getByPlaceholderText('Organization Name');
    const save = screen.getByRole('button', { name: 'Save' });
    expect(save).toBeDisabled();
    fireEvent.change(field, { target: { value: ' Riverside Clinic ' } });
    expect(save).toBeDisabled();
    fireEvent.change(field, { target: { value: ' North Clinic ' } });
    fireEvent.click(save);
    await waitFor(() => expect(screen.getByTestId('location').textContent).toBe('/organization'));
    expect(cloud.to('/api/user/admin/organization/4')[0].body).toEqual({ name: 'North Clinic' });
    expect(store.getState().auth.organization.name).toBe('North Clinic');
    expect(store.getState().auth.organizations[0].name).toBe('North Clinic');
    expect(toastMessages()).toContain('Organization name updated.');
  });

  it('a member only reads why they cannot rename', () => {
    serve();
    renderAdmin(<EditOrganizationNamePage />, { route: '/organization/edit-name', role: 'member' });
    expect(screen.getByText('Only an owner or an admin can change the organization name.')).toBeInTheDocument();
    expect(screen.queryByPlaceholderText('Organization Name')).toBeNull();
  });

  it('a manager opening the address page directly only reads why not', () => {
    serve();
    renderAdmin(<EditOrganizationAddressPage />, { route: '/organization/edit-address', role: 'admin' });
    expect(screen.getByText('Only the organization owner can change the address.')).toBeInTheDocument();
    expect(cloud.seen).toHaveLength(0);
  });

  it('the owner: fields cut as typed, Save only after a change, the country fixed', async () => {
    setWidth(1280);
    serve({ 'PUT /v2/organizations/4/address': (r) => ({ body: { address: r.body as Record<string, unknown> } }) });
    renderAdmin(<EditOrganizationAddressPage />, { route: '/organization/edit-address', role: 'owner' });
    const street = screen.getByPlaceholderText('1 Congress Ave') as HTMLInputElement;
    await waitFor(() => expect(street.value).toBe('1 Congress Ave'));
    const save = screen.getByRole('button', { name: 'Save' });
    expect(save).toBeDisabled();
    fireEvent.change(street, { target: { value: 's'.repeat(600) } });
    expect(street.value).toHaveLength(500);
    fireEvent.change(screen.getByPlaceholderText('78701'), { target: { value: '1'.repeat(30) } });
    expect((screen.getByPlaceholderText('78701') as HTMLInputElement).value).toHaveLength(20);
    fireEvent.click(save);
    await waitFor(() => expect(toastMessages()).toContain('Address updated.'));
    expect(cloud.to('/v2/organizations/4/address').at(-1)?.body).toEqual({ ...ADDRESS, address: 's'.repeat(500), zip: '1'.repeat(20) });
    await waitFor(() => expect(screen.getByTestId('location').textContent).toBe('/organization'));
  });
});
