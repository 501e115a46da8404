// Public surface of the Bluetooth backends.
export { BleBackend, webBluetooth, type BleBackendApi } from './bleBackend';
export { GattwayBindings, DEFAULT_SCAN_TIMEOUT_MS, type GattwayBindingsApi } from './gattwayBindings';
export { WebBluetoothAdapter, PICKER_BLOCKED_TEXT } from './webBluetoothAdapter';
export { findAddressByName } from './findAddressByName';
export { cleanupDeviceOnSignOut, createDeviceCleanup } from './cleanupDeviceOnSignOut';
export { normalizeUuid } from './uuid';
export {
  BleUnsupportedError,
  BLE_UNSUPPORTED_TEXT,
  type AdapterState,
  type BleDevice,
  type Bytes,
  type Characteristic,
  type Service,
  type WriteType,
} from './records';
export { useBluetoothLink, BluetoothLink, type BluetoothLinkApi, type EcgPacket } from './useBluetoothLink';
export { pageScanningFlag, createScanningFlagHub, type ScanningFlagHub } from './scanningFlag';
export * from './sensorProfile';
