#!/usr/bin/python3
"""Writes the reference fixtures of the signal chain (run by hand, never in CI).

Needs Debian's python3-scipy (use /usr/bin/python3). Output, committed:
  ui/signal/fixtures/filters-reference.json   band-pass stages and display filter
  ui/signal/fixtures/welch-reference.json     band powers of synthetic RR series
  ui/signal/fixtures/mitbih-100/              record 100, lead MLII at 250 Hz, with beat times

Usage: /usr/bin/python3 scripts/reference/make_signal_fixtures.py [path/to/mitbih-100]
"""
import json
import math
import os
import shutil
import sys

import numpy as np
from scipy import signal

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
OUT = os.path.join(REPO, 'ui', 'signal', 'fixtures')

# The detector's band-pass exactly as the signal chain uses it (eight significant digits).
STREAM_B = [0.0015670104, 0, -0.0047010311, 0, 0.0047010311, 0, -0.0015670104]
STREAM_A = [1, -5.3681892, 12.137061, -14.794796, 10.256323, -3.8344266, 0.6041097]
STREAM_H = [31.25, 51.25, 45, 5, -35, -56.25, -36.25]


def forward_backward(b, a, x):
    """Zero-state forward pass, then a zero-state pass over the reversed output (not filtfilt: no padding)."""
    y = signal.lfilter(b, a, x)
    return signal.lfilter(b, a, y[::-1])[::-1]


def normalized(x):
    peak = np.max(np.abs(x))
    return x / (peak if peak != 0 else 1)


def display_sections(fs):
    q = 1 / math.sqrt(2)
    out = {}
    for kind, fc in (('high', 5.0), ('low', 15.0)):
        k = math.tan(math.pi * fc / fs)
        g = 1 / (1 + k / q + k * k)
        a = [1, 2 * (k * k - 1) * g, (1 - k / q + k * k) * g]
        b = [g, -2 * g, g] if kind == 'high' else [k * k * g, 2 * k * k * g, k * k * g]
        ref_b, ref_a = signal.butter(2, fc, btype='highpass' if kind == 'high' else 'lowpass', fs=fs)
        assert np.allclose(b, ref_b, rtol=1e-12, atol=1e-15) and np.allclose(a, ref_a, rtol=1e-12, atol=1e-15), (kind, fs)
        out[kind] = (b, a)
    return out


def display_bandpass(x, fs):
    s = display_sections(fs)
    y = np.asarray(x, dtype=float)
    for _ in range(2):
        y = signal.lfilter(*s['high'], y)
        y = signal.lfilter(*s['low'], y)
        y = y[::-1]
    return y


def test_signal(n, seed):
    rng = np.random.RandomState(seed)
    t = np.arange(n) / 250.0
    beats = np.zeros(n)
    for c in np.arange(0.3, n / 250.0, 0.83):
        beats += 50 * np.exp(-0.5 * ((t - c) / 0.011) ** 2) - 12 * np.exp(-0.5 * ((t - c - 0.025) / 0.013) ** 2)
    return np.round(beats + 8 * np.sin(2 * np.pi * 0.3 * t) + rng.normal(0, 2, n), 3)


def write_filters():
    x = test_signal(2000, 7)
    b_ref, a_ref = signal.butter(3, [5, 15], btype='bandpass', fs=250)
    print('stream band-pass: largest deviation of the rounded coefficients from butter(3):',
          float(np.max(np.abs(np.array(STREAM_A) - a_ref))), float(np.max(np.abs(np.array(STREAM_B) - b_ref))))
    band = normalized(forward_backward(STREAM_B, STREAM_A, x))
    slope = normalized(forward_backward(STREAM_H, [1.0], band))
    short = test_signal(600, 11)
    doc = {
        'about': 'scipy.signal.lfilter forward, then over the reversed output, zero state both times',
        'input': x.tolist(),
        'streamBandpass': band.tolist(),
        'streamSlope': slope.tolist(),
        'display': [{'fs': fs, 'input': short.tolist(), 'output': display_bandpass(short, fs).tolist()} for fs in (250, 128, 500)],
    }
    dump(doc, 'filters-reference.json')


def resample_rr(rr_ms):
    t = np.cumsum(np.asarray(rr_ms) / 1000.0)
    k = int(math.floor(t[-1] / 0.25))
    tau = 0.25 * np.arange(k)
    return np.interp(tau, t, rr_ms, left=rr_ms[0], right=rr_ms[-1])


def band_powers(rr_ms):
    x = signal.detrend(resample_rr(rr_ms), type='linear')
    k = len(x)
    s = min(256, k)
    f, p = signal.welch(x, fs=4.0, window='hann', nperseg=s, noverlap=s // 2, detrend='constant', scaling='density')
    df = 4.0 / s
    band = lambda lo, hi: float(np.sum(p[(f >= lo) & (f < hi)]) * df)
    return {'vlf': band(0.0033, 0.04), 'lf': band(0.04, 0.15), 'hf': band(0.15, 0.4), 'points': k}


def rr_series(n, parts, seed):
    rng = np.random.RandomState(seed)
    rr, t = [], 0.0
    for _ in range(n):
        v = 850 + sum(a * math.sin(2 * math.pi * hz * t + ph) for hz, a, ph in parts) + rng.normal(0, 3)
        v = float(round(v))  # whole milliseconds, as at 250 Hz
        rr.append(v)
        t += v / 1000.0
    return rr


def write_welch():
    cases = [
        ('0.1 Hz modulation', rr_series(300, [(0.1, 40, 0.0)], 1)),
        ('0.25 Hz modulation', rr_series(300, [(0.25, 30, 0.4)], 2)),
        ('VLF, LF and HF together', rr_series(600, [(0.02, 30, 0.0), (0.1, 20, 1.0), (0.3, 15, 2.0)], 3)),
    ]
    short = next(rr for rr in (rr_series(n, [(0.1, 40, 0.0)], 4) for n in range(70, 90)) if len(resample_rr(rr)) % 2 == 0)
    cases.append(('fewer than 256 points (even)', short))
    out = []
    for name, rr in cases:
        p = band_powers(rr)
        if p['points'] < 256:
            # Below 256 points the segment is the whole series; keep it even so that the last bin is the Nyquist bin.
            assert p['points'] % 2 == 0, name
        out.append({'name': name, 'rr': rr, **p})
    dump({'about': 'linear detrend, then scipy.signal.welch(hann, 50 % overlap, constant detrend, density)', 'cases': out},
         'welch-reference.json')


def read_212(path, channels):
    raw = np.fromfile(path, dtype=np.uint8)
    raw = raw[: len(raw) // 3 * 3].reshape(-1, 3).astype(np.int32)
    s1 = raw[:, 0] | ((raw[:, 1] & 0x0F) << 8)
    s2 = raw[:, 2] | ((raw[:, 1] & 0xF0) << 4)
    s = np.empty(len(raw) * 2, dtype=np.int32)
    s[0::2], s[1::2] = s1, s2
    s[s >= 2048] -= 4096
    return s.reshape(-1, channels)


BEAT_CODES = {1: 'N', 2: 'L', 3: 'R', 4: 'a', 5: 'V', 6: 'F', 7: 'J', 8: 'A', 9: 'S', 10: 'E', 11: 'j', 12: '/',
              13: 'Q', 16: 'e', 25: 'B', 30: 'n', 34: 'r', 35: 'f', 38: 'f', 41: 'r'}


def read_annotations(path):
    data = np.fromfile(path, dtype='<u2')
    out, t, i = [], 0, 0
    while i < len(data):
        word = int(data[i])
        code, value = word >> 10, word & 0x3FF
        i += 1
        if code == 0 and value == 0:
            break
        if code == 59:  # SKIP: a 32-bit interval follows, high half first
            t += (int(data[i]) << 16) | int(data[i + 1])
            i += 2
            continue
        if code == 63:  # AUX: value bytes of text, padded to a whole word
            i += (value + 1) // 2
            continue
        if code in (60, 61, 62):  # NUM, SUB, CHN
            continue
        t += value
        if code in BEAT_CODES:
            out.append((t, BEAT_CODES[code]))
    return out


def write_mitbih(src):
    header = [l.strip() for l in open(os.path.join(src, '100.hea')) if l.strip() and not l.startswith('#')]
    fields = header[0].split()
    channels, fs_in = int(fields[1]), int(fields[2])
    gain, zero = 200, 1024
    assert '212 200 11 1024' in header[1] and header[1].endswith('MLII')
    mlii = read_212(os.path.join(src, '100.dat'), channels)[:, 0].astype(float) - zero
    resampled = signal.resample_poly(mlii, 25, 36)
    counts_per_mv = 50.0
    scale = counts_per_mv / gain  # counts per ADC unit
    samples = np.clip(np.round(resampled * scale), -32768, 32767).astype('<i2')
    beats = read_annotations(os.path.join(src, '100.atr'))
    dest = os.path.join(OUT, 'mitbih-100')
    os.makedirs(dest, exist_ok=True)
    samples.tofile(os.path.join(dest, 'mlii-250hz.i16'))
    symbols = ''.join(s for _, s in beats)
    dump({
        'source': 'MIT-BIH Arrhythmia Database record 100, lead MLII (see README.md)',
        'sampleFile': 'mlii-250hz.i16',
        'sampleFormat': 'int16 little-endian',
        'sampleRateHz': 250,
        'sourceRateHz': fs_in,
        'resampling': 'scipy.signal.resample_poly(x, 25, 36)',
        'adcZero': zero,
        'adcGainPerMv': gain,
        'scaleCountsPerAdcUnit': scale,
        'countsPerMv': counts_per_mv,
        'offsetCounts': 0,
        'sampleCount': int(len(samples)),
        'beatSamples250Hz': [int(round(t * 250 / fs_in)) for t, _ in beats],
        'beatSymbols': symbols,
    }, os.path.join('mitbih-100', 'record100.json'))
    readme = open(os.path.join(src, 'README.md')).read()
    with open(os.path.join(dest, 'README.md'), 'w') as f:
        f.write(readme.rstrip() + '\n\n## This copy\n\nDerived by scripts/reference/make_signal_fixtures.py: lead MLII minus the '
                'ADC zero 1024, resampled from 360 to 250 Hz (scipy.signal.resample_poly, 25/36), scaled by 0.25 '
                '(50 counts per mV at the record\'s 200 ADC units per mV), rounded to int16 little-endian in mlii-250hz.i16; '
                'record100.json holds the header and the annotated beat positions at 250 Hz.\n')
    print('record 100:', len(samples), 'samples,', len(beats), 'beats', {s: symbols.count(s) for s in set(symbols)})


def dump(doc, name):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(doc, f, separators=(',', ':'))
    print('wrote', os.path.relpath(path, REPO), os.path.getsize(path), 'bytes')


if __name__ == '__main__':
    write_filters()
    write_welch()
    write_mitbih(sys.argv[1] if len(sys.argv) > 1 else '/work/shared/data/mitbih-100')
