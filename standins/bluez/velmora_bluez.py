'''BlueZ stand-in for tests: python-dbusmock's bluez5 template with GATT objects and
a simulated ECG sensor.

The sensor serves the ECG service 0000ec00-… with the characteristic 0000ec09-…
(notify) and the Battery service with Battery Level 00002a19-… (read). While
notifications are on it sends one packet per sample at 250 samples per second:
0xA3 packets (tag, length, sequence number, sample high, sample low, checksum) whose
sequence numbers count up modulo 256, with an unnumbered 0xA2 packet (tag, length,
sample high, sample low, checksum) every 50th packet. Notifications go through an
AcquireNotify socket when the sensor offers one, else as PropertiesChanged on Value.

Parameters (JSON): {"adapter": true, "powered": true,
                    "sensors": [{"address": "…", "name": "…", "acquire": true,
                                 "uuids": ["0000ec00-…", "0000180d-…"],
                                 "trace": "/path/to/samples.i16"}]}
A sensor advertises only the ECG service unless "uuids" says otherwise.
A sensor with a "trace" streams that file's little-endian int16 samples (from the
start, over and over) instead of the built-in trace; the built-in trace's R wave is
too tall for the scan engine's contact check, so it never calibrates.
Control methods on org.bluez.Mock: AddSensor, AddSensorWithUuids, DropLink,
DropLinkOnAcquire, ForgetDevice, SetAdapterPowered, PacketsSent, FailConnect, SetRate,
StreamStart, SendTimes, KeepLinkOnDisconnect, DisconnectCalls, LinkUp, SamplesSent.
'''

import array
import math
import os
import socket
import sys
import time

import dbus
from gi.repository import GLib

from dbusmock import OBJECT_MANAGER_IFACE, mockobject
from dbusmock.templates import bluez5
from dbusmock.templates.bluez5 import (  # noqa: F401  (dbusmock picks up these methods)
    AddAdapter, AddDevice, BLUEZ_MOCK_IFACE, ADAPTER_IFACE, DEVICE_IFACE)

BUS_NAME = 'org.bluez'
MAIN_OBJ = '/'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

GATT_SERVICE_IFACE = 'org.bluez.GattService1'
GATT_CHAR_IFACE = 'org.bluez.GattCharacteristic1'
GATT_DESC_IFACE = 'org.bluez.GattDescriptor1'

ECG_SERVICE = '0000ec00-0000-1000-8000-00805f9b34fb'
ECG_CHAR = '0000ec09-0000-1000-8000-00805f9b34fb'
BATTERY_SERVICE = '0000180f-0000-1000-8000-00805f9b34fb'
BATTERY_CHAR = '00002a19-0000-1000-8000-00805f9b34fb'
CCCD = '00002902-0000-1000-8000-00805f9b34fb'

SAMPLE_RATE = 250
TICK_MS = 10

sensors = {}  # device path -> SensorState


class SensorState:
    def __init__(self, path, acquire):
        self.path = path
        self.acquire = acquire
        self.battery = 87
        self.fail_connect = ''
        self.gatt_paths = []
        self.streaming = None  # 'socket' or 'signal'
        self.sock = None
        self.timer = None
        self.started = 0.0
        self.sent = 0
        self.seq = 0
        self.rate = SAMPLE_RATE  # packets per second (one sample each)
        self.times = []  # wall-clock send time of each packet, in ms (benchmarks)
        self.stream_first = 0  # number of the first packet of the current stream
        self.drop_on_acquire = ''  # '', 'before-reply' or 'after-reply'
        self.keep_link = False  # Disconnect answers but leaves the link up
        self.disconnect_calls = 0
        self.trace = None  # int16 samples streamed instead of the built-in trace
        self.samples = array.array('h')  # the sample of each packet sent, in order


def _load_trace(path):
    samples = array.array('h')
    with open(path, 'rb') as f:
        samples.frombytes(f.read())
    if sys.byteorder != 'little':
        samples.byteswap()
    if len(samples) == 0:
        raise ValueError('empty trace: ' + path)
    return samples


def _manager():
    return mockobject.objects['/']


def _emit_added(path, ifaces):
    _manager().EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}', [dbus.ObjectPath(path), ifaces])


def _emit_removed(path, names):
    _manager().EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas', [dbus.ObjectPath(path), names])


def _sample(n):
    # A plain ECG-like trace: a narrow R wave once a second on a slow baseline wave.
    t = n / SAMPLE_RATE
    phase = t % 1.0
    value = 900 * math.exp(-((phase - 0.3) / 0.012) ** 2) - 120 * math.exp(-((phase - 0.34) / 0.01) ** 2)
    value += 150 * math.exp(-((phase - 0.6) / 0.05) ** 2) + 40 * math.sin(2 * math.pi * 0.3 * t)
    return int(value) & 0xFFFF


def _packet(state):
    if state.trace is not None:
        value = state.trace[state.sent % len(state.trace)]
        state.samples.append(value)
        s = value & 0xFFFF
    else:
        s = _sample(state.sent)
        state.samples.append(s - 0x10000 if s & 0x8000 else s)
    if state.sent % 50 == 49:
        body = [0xA2, 5, s >> 8, s & 0xFF]
    else:
        body = [0xA3, 6, state.seq, s >> 8, s & 0xFF]
        state.seq = (state.seq + 1) % 256
    body.append(sum(body) % 256)
    state.sent += 1
    return bytes(body)


def _ecg_char(state):
    return [p for p in state.gatt_paths if p.endswith('char000b')][0]


def _tick(state):
    if state.streaming is None:
        state.timer = None
        return False
    due = int((time.monotonic() - state.started) * state.rate)
    char = mockobject.objects.get(_ecg_char(state))
    while state.sent < due:
        packet = _packet(state)
        state.times.append(time.time() * 1000.0)
        if state.streaming == 'socket':
            try:
                state.sock.send(packet)
            except OSError:
                _stop_stream(state)
                state.timer = None
                return False
        elif char is not None:
            char.props[GATT_CHAR_IFACE]['Value'] = dbus.Array(packet, signature='y')
            char.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [
                GATT_CHAR_IFACE, {'Value': dbus.Array(packet, signature='y', variant_level=1)}, []])
    return True


def _start_stream(state, kind):
    state.streaming = kind
    state.started = time.monotonic() - state.sent / state.rate
    if state.timer is None:
        state.timer = GLib.timeout_add(TICK_MS, _tick, state)


def _stop_stream(state):
    state.streaming = None
    if state.sock is not None:
        state.sock.close()
        state.sock = None
    char = mockobject.objects.get(_ecg_char(state)) if state.gatt_paths else None
    if char is not None:
        props = {'Notifying': dbus.Boolean(False)}
        if state.acquire:
            props['NotifyAcquired'] = dbus.Boolean(False)
        char.UpdateProperties(GATT_CHAR_IFACE, props)


def _read_value(char, _options):
    return char.props[GATT_CHAR_IFACE]['Value']


def _write_value(char, value, _options):
    char.props[GATT_CHAR_IFACE]['Value'] = dbus.Array(value, signature='y')


def _state_of(char):
    return sensors[char.props[GATT_CHAR_IFACE]['Service'].rsplit('/', 1)[0]]


def _start_notify(char):
    state = _state_of(char)
    char.UpdateProperties(GATT_CHAR_IFACE, {'Notifying': dbus.Boolean(True)})
    if char.props[GATT_CHAR_IFACE]['UUID'] == ECG_CHAR:
        _start_stream(state, 'signal')


def _stop_notify(char):
    state = _state_of(char)
    if char.props[GATT_CHAR_IFACE]['UUID'] == ECG_CHAR:
        _stop_stream(state)


def _acquire_notify(char, _options):
    state = _state_of(char)
    if not state.acquire:
        raise dbus.exceptions.DBusException('Operation is not supported', name='org.bluez.Error.NotSupported')
    if state.streaming == 'signal':
        raise dbus.exceptions.DBusException('Notify already acquired', name='org.bluez.Error.NotPermitted')
    if state.sock is not None:
        # The client closed its end (our copy of that end keeps the socket from hanging up).
        state.sock.close()
        state.sock = None
    state.stream_first = state.sent
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    ours.setblocking(False)
    state.sock = ours
    fd = dbus.types.UnixFd(theirs.fileno())
    theirs.close()
    char.UpdateProperties(GATT_CHAR_IFACE, {'NotifyAcquired': dbus.Boolean(True), 'Notifying': dbus.Boolean(True)})
    _start_stream(state, 'socket')
    when, state.drop_on_acquire = state.drop_on_acquire, ''
    device = mockobject.objects[state.path]
    if when == 'before-reply':
        # The link-down signals go out first; the reply follows with a socket already hung up.
        _drop_now(device)
    elif when == 'after-reply':
        # Once this reply has gone out, before the client has done anything with it.
        GLib.idle_add(_drop_now, device)
    return (fd, dbus.UInt16(23))


def _drop_now(device):
    if device.props[DEVICE_IFACE]['Connected']:
        _link_down(device)
    return False


def _add_gatt(device, state):
    path = device.__dict__['_object_path'] if '_object_path' in device.__dict__ else state.path
    ecg_service = path + '/service000a'
    ecg_char = ecg_service + '/char000b'
    cccd = ecg_char + '/desc000c'
    bat_service = path + '/service000e'
    bat_char = bat_service + '/char000f'
    char_methods = [
        ('ReadValue', 'a{sv}', 'ay', _read_value),
        ('WriteValue', 'aya{sv}', '', _write_value),
        ('StartNotify', '', '', _start_notify),
        ('StopNotify', '', '', _stop_notify),
    ]
    objects = [
        (ecg_service, GATT_SERVICE_IFACE, {'UUID': ECG_SERVICE, 'Primary': dbus.Boolean(True),
                                           'Device': dbus.ObjectPath(path)}, []),
        (ecg_char, GATT_CHAR_IFACE, {'UUID': ECG_CHAR, 'Service': dbus.ObjectPath(ecg_service),
                                     'Flags': dbus.Array(['notify'], signature='s'),
                                     'Notifying': dbus.Boolean(False),
                                     'Value': dbus.Array([], signature='y')},
         char_methods + [('AcquireNotify', 'a{sv}', 'hq', _acquire_notify)]),
        (cccd, GATT_DESC_IFACE, {'UUID': CCCD, 'Characteristic': dbus.ObjectPath(ecg_char)}, []),
        (bat_service, GATT_SERVICE_IFACE, {'UUID': BATTERY_SERVICE, 'Primary': dbus.Boolean(True),
                                           'Device': dbus.ObjectPath(path)}, []),
        (bat_char, GATT_CHAR_IFACE, {'UUID': BATTERY_CHAR, 'Service': dbus.ObjectPath(bat_service),
                                     'Flags': dbus.Array(['read', 'notify'], signature='s'),
                                     'Notifying': dbus.Boolean(False),
                                     'Value': dbus.Array([state.battery], signature='y')}, char_methods),
    ]
    if state.acquire:
        objects[1][2]['NotifyAcquired'] = dbus.Boolean(False)
    manager = _manager()
    for opath, iface, props, methods in objects:
        manager.AddObject(opath, iface, props, methods)
        _emit_added(opath, {iface: props})
        state.gatt_paths.append(opath)


def _remove_gatt(state):
    for opath in reversed(state.gatt_paths):
        obj = mockobject.objects.get(opath)
        if obj is None:
            continue
        iface = obj.interface
        _manager().RemoveObject(opath)
        _emit_removed(opath, [iface])
    state.gatt_paths = []


def _link_down(device):
    state = sensors[device.path]
    _stop_stream(state)
    device.UpdateProperties(DEVICE_IFACE, {'ServicesResolved': dbus.Boolean(False)})
    _remove_gatt(state)
    device.UpdateProperties(DEVICE_IFACE, {'Connected': dbus.Boolean(False)})


def _connect(device):
    state = sensors[device.path]
    if state.fail_connect:
        raise dbus.exceptions.DBusException(state.fail_connect, name='org.bluez.Error.Failed')
    if device.props[DEVICE_IFACE]['Connected']:
        raise dbus.exceptions.DBusException('Already Connected', name='org.bluez.Error.AlreadyConnected')
    device.UpdateProperties(DEVICE_IFACE, {'Connected': dbus.Boolean(True)})
    _add_gatt(device, state)
    device.UpdateProperties(DEVICE_IFACE, {'ServicesResolved': dbus.Boolean(True)})


def _disconnect(device):
    state = sensors[device.path]
    state.disconnect_calls += 1
    if state.keep_link and device.props[DEVICE_IFACE]['Connected']:
        # The call succeeds but the link stays up: no Connected change ever follows.
        return
    if not device.props[DEVICE_IFACE]['Connected']:
        raise dbus.exceptions.DBusException('Not Connected', name='org.bluez.Error.NotConnected')
    _link_down(device)


def _start_discovery(adapter):
    if not adapter.props[ADAPTER_IFACE]['Powered']:
        raise dbus.exceptions.DBusException('Resource Not Ready', name='org.bluez.Error.NotReady')
    adapter.UpdateProperties(ADAPTER_IFACE, {'Discovering': dbus.Boolean(True)})


def _stop_discovery(adapter):
    if not adapter.props[ADAPTER_IFACE]['Discovering']:
        raise dbus.exceptions.DBusException('No discovery started', name='org.bluez.Error.Failed')
    adapter.UpdateProperties(ADAPTER_IFACE, {'Discovering': dbus.Boolean(False)})


def _device_path(address):
    return '/org/bluez/hci0/dev_' + address.replace(':', '_').upper()


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ssb', out_signature='s')
def AddSensor(self, address, name, acquire):
    '''Adds the ECG sensor at `address`; `acquire` offers AcquireNotify.'''
    return AddSensorWithUuids(self, address, name, acquire, [ECG_SERVICE])


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ssbas', out_signature='s')
def AddSensorWithUuids(self, address, name, acquire, uuids):
    '''Adds the ECG sensor at `address`, advertising the service UUIDs `uuids`.'''
    path = _device_path(address)
    props = {
        'Address': dbus.String(address), 'AddressType': dbus.String('random'), 'Name': dbus.String(name),
        'Alias': dbus.String(name), 'Adapter': dbus.ObjectPath('/org/bluez/hci0'),
        'Paired': dbus.Boolean(False), 'Bonded': dbus.Boolean(False), 'Trusted': dbus.Boolean(False),
        'Blocked': dbus.Boolean(False), 'Connected': dbus.Boolean(False), 'ServicesResolved': dbus.Boolean(False),
        'RSSI': dbus.Int16(-58), 'TxPower': dbus.Int16(4),
        'UUIDs': dbus.Array([str(u) for u in uuids], signature='s'),
        'ManufacturerData': dbus.Dictionary({dbus.UInt16(0x0059): dbus.Array([1, 2, 3], signature='y')},
                                            signature='qv'),
        'ServiceData': dbus.Dictionary({}, signature='sv'),
    }
    self.AddObject(path, DEVICE_IFACE, props, [
        ('Connect', '', '', _connect),
        ('Disconnect', '', '', _disconnect),
        ('Pair', '', '', ''),
        ('CancelPairing', '', '', ''),
    ])
    sensors[path] = SensorState(path, acquire)
    _emit_added(path, {DEVICE_IFACE: props})
    return path


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='')
def DropLink(_self, address):
    '''The sensor's link drops (out of range, switched off).'''
    device = mockobject.objects[_device_path(address)]
    if device.props[DEVICE_IFACE]['Connected']:
        _link_down(device)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ss', out_signature='')
def DropLinkOnAcquire(_self, address, when):
    '''The link drops during the next AcquireNotify: `when` is 'after-reply' (the reply
    with its socket goes out, then the link drops at once) or 'before-reply'.'''
    if when not in ('after-reply', 'before-reply'):
        raise dbus.exceptions.DBusException('when: after-reply or before-reply', name='org.bluez.Error.InvalidArguments')
    sensors[_device_path(address)].drop_on_acquire = when


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='')
def ForgetDevice(self, address):
    '''BlueZ drops a temporary device some time after discovery: the object goes away.'''
    path = _device_path(address)
    sensors.pop(path, None)
    self.RemoveObject(path)
    _emit_removed(path, [DEVICE_IFACE])


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='b', out_signature='')
def SetAdapterPowered(_self, powered):
    adapter = mockobject.objects['/org/bluez/hci0']
    changes = {'Powered': dbus.Boolean(powered)}
    if not powered:
        changes['Discovering'] = dbus.Boolean(False)
    adapter.UpdateProperties(ADAPTER_IFACE, changes)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='u')
def PacketsSent(_self, address):
    return dbus.UInt32(sensors[_device_path(address)].sent)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ss', out_signature='')
def FailConnect(_self, address, text):
    '''Connect attempts answer org.bluez.Error.Failed with `text` ("" to stop).'''
    sensors[_device_path(address)].fail_connect = text


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='su', out_signature='')
def SetRate(_self, address, rate):
    '''Packets per second from now on (250 is the sensor's own rate).'''
    state = sensors[_device_path(address)]
    state.rate = max(1, int(rate))
    state.started = time.monotonic() - state.sent / state.rate


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='u')
def StreamStart(_self, address):
    '''The number of the first packet of the current stream.'''
    return dbus.UInt32(sensors[_device_path(address)].stream_first)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='su', out_signature='ad')
def SendTimes(_self, address, first):
    '''Wall-clock send times (ms) of the packets from number `first` on.'''
    return dbus.Array(sensors[_device_path(address)].times[first:], signature='d')


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='sb', out_signature='')
def KeepLinkOnDisconnect(_self, address, keep):
    '''While set, Disconnect answers success and leaves the link up.'''
    sensors[_device_path(address)].keep_link = bool(keep)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='u')
def DisconnectCalls(_self, address):
    '''How many Disconnect calls the device has answered.'''
    return dbus.UInt32(sensors[_device_path(address)].disconnect_calls)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='b')
def LinkUp(_self, address):
    '''Whether the device's link is up (its Connected property).'''
    return dbus.Boolean(mockobject.objects[_device_path(address)].props[DEVICE_IFACE]['Connected'])


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='su', out_signature='an')
def SamplesSent(_self, address, first):
    '''The samples (signed 16-bit) of the packets from number `first` on, in sending order.'''
    return dbus.Array(sensors[_device_path(address)].samples[first:].tolist(), signature='n')


def load(mock, parameters):
    bluez5.load(mock, parameters)
    # The main object is registered only after loading; the helpers below need it.
    mockobject.objects['/'] = mock
    if not parameters.get('adapter', True):
        return
    AddAdapter(mock, 'hci0', 'velmora-test')
    adapter = mockobject.objects['/org/bluez/hci0']
    adapter.AddMethods(ADAPTER_IFACE, [
        ('StartDiscovery', '', '', _start_discovery),
        ('StopDiscovery', '', '', _stop_discovery),
    ])
    if not parameters.get('powered', True):
        adapter.props[ADAPTER_IFACE]['Powered'] = dbus.Boolean(False)
    for sensor in parameters.get('sensors', []):
        AddSensorWithUuids(mock, sensor['address'], sensor.get('name', 'Velmora ECG'), sensor.get('acquire', True),
                           sensor.get('uuids', [ECG_SERVICE]))
        if sensor.get('trace'):
            sensors[_device_path(sensor['address'])].trace = _load_trace(sensor['trace'])
