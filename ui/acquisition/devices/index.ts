// Public surface of the device widgets and the clinic's registered devices.
export { DeviceCard, UNNAMED_DEVICE, type DeviceCardProps } from './DeviceCard';
export { DeviceStatusChip, STATUS_STYLE, BATTERY_POLL_MS, type DeviceStatusChipProps } from './DeviceStatusChip';
export { NearbyDeviceList, type NearbyDeviceListProps } from './NearbyDeviceList';
export { BluetoothDevicesDialog, type BluetoothDevicesDialogProps } from './BluetoothDevicesDialog';
export { matchesSearch } from './matchesSearch';
export { isPrivilegedEmail, usePrivilegedUser } from './privilegedStaff';
export { syntheticDevice, withSelectedFirst, withMissingSelected } from './syntheticDevice';
export { ClinicDevicePanel, type ClinicDevicePanelProps } from './ClinicDevicePanel';
export { ClinicDeviceService, createClinicDeviceService, LEASE_REFRESH_MS, type ClinicDevice, type ClinicDeviceLease } from './clinicDeviceService';
export { LeaseKeeper } from './LeaseKeeper';
export { DevicesPage } from './DevicesPage';
