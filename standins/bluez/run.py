#!/usr/bin/python3
'''Starts a private D-Bus daemon with the BlueZ stand-in on it.

Prints one line, DBUS_SYSTEM_BUS_ADDRESS=<address>, once org.bluez answers, then runs
until its standard input closes or it is terminated; everything it started ends
with it. `--no-bluez` starts the bus alone; `--params JSON` goes to the template.
'''

import argparse
import os
import signal
import subprocess
import sys
import time

import dbus

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--no-bluez', action='store_true')
    parser.add_argument('--params', default='{}')
    args = parser.parse_args()

    daemon = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--print-address=1'],
                              stdout=subprocess.PIPE, text=True)
    address = daemon.stdout.readline().strip()
    children = [daemon]

    def stop(*_):
        for c in reversed(children):
            if c.poll() is None:
                c.terminate()
        for c in children:
            try:
                c.wait(timeout=5)
            except subprocess.TimeoutExpired:
                c.kill()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        if not args.no_bluez:
            env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=address)
            mock = subprocess.Popen([sys.executable, '-m', 'dbusmock', '--system', '--template',
                                     os.path.join(HERE, 'velmora_bluez.py'), '-p', args.params],
                                    env=env, stdout=subprocess.DEVNULL)
            children.append(mock)
            bus = dbus.bus.BusConnection(address)
            deadline = time.monotonic() + 20
            while not bus.name_has_owner('org.bluez'):
                if mock.poll() is not None or time.monotonic() > deadline:
                    print('mock BlueZ did not start', file=sys.stderr)
                    stop()
                time.sleep(0.05)
        print('DBUS_SYSTEM_BUS_ADDRESS=' + address, flush=True)
        while sys.stdin.read(1):
            pass
    finally:
        stop()


if __name__ == '__main__':
    main()
