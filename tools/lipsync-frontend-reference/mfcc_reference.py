#!/usr/bin/python3
"""Independent reference of the lip-sync front end, written from its formulas with numpy.

Prints, for each 10 ms frame of an 8 kHz 16-bit mono WAV, the 27 feature values the recogniser converts it
to: c1..c8, normalised log energy, their first differences, then their second differences.
Regenerate the committed output (from the top of the tree):
    /usr/bin/python3 tools/lipsync-frontend-reference/mfcc_reference.py \
        tests/LipSyncLib/data/heldout/u01.wav > tests/LipSyncLib/data/u01-features.txt
"""
import struct
import sys

import numpy as np

WINDOW, SHIFT, FFT, CHANNELS, CEPSTRA, PREEMPHASIS = 200, 80, 256, 30, 8, 0.9375


def read_wav(path):
    data = open(path, "rb").read()
    rate, = struct.unpack("<I", data[24:28])
    assert rate == 8000
    return np.frombuffer(data[44:], dtype="<i2").astype(np.float64)


def statics(x):
    frames = (len(x) - WINDOW) // SHIFT + 1 if len(x) >= WINDOW else 0
    fres = 1e7 / (FFT * 1250 * 700.0)
    mel = lambda k: 1127.0 * np.log(1.0 + k * fres)
    centres = np.array([i / (CHANNELS + 1) * mel(FFT // 2) for i in range(CHANNELS + 2)])
    window = 0.54 - 0.46 * np.cos(np.arange(WINDOW) * 2 * np.pi / (WINDOW - 1))
    # Each bin k (1..127) shares its magnitude between the two channels around its mel value.
    weights = np.zeros((CHANNELS + 1, FFT // 2))
    for k in range(1, FFT // 2):
        m = mel(k)
        lower = int(np.sum(centres[1:CHANNELS + 2] < m))
        w = (centres[lower + 1] - m) / (centres[lower + 1] - centres[lower])
        if lower >= 1:
            weights[lower, k] += w
        if lower < CHANNELS:
            weights[lower + 1, k] += 1 - w
    dct = np.array([[np.cos(np.pi * j / CHANNELS * (m - 0.5)) for m in range(1, CHANNELS + 1)]
                    for j in range(1, CEPSTRA + 1)]) * np.sqrt(2.0 / CHANNELS)
    out = []
    for i in range(frames):
        s = x[i * SHIFT:i * SHIFT + WINDOW].copy()
        energy = np.sum(s * s)
        e = np.log(energy) if energy >= 2.45e-308 else 3.0
        s[1:] = s[1:] - PREEMPHASIS * s[:-1]
        s[0] *= 1 - PREEMPHASIS
        spectrum = np.abs(np.fft.fft(s * window, FFT))[:FFT // 2]
        bank = np.log(np.maximum(1.0, weights @ spectrum))[1:]
        out.append(np.concatenate([dct @ bank, [e]]))
    out = np.array(out)
    out[:, 8] = out[:, 8] - out[:, 8].max() + 1.0
    return out


def differences(c):
    t = len(c)
    d = np.zeros_like(c)
    for i in range(t):
        if 2 <= i < t - 2:
            d[i] = (c[i + 1] - c[i - 1] + 2 * (c[i + 2] - c[i - 2])) / 10.0
        elif i < 2 and i + 1 < t:
            d[i] = c[i + 1] - c[i]
        elif i >= 1:
            d[i] = c[i] - c[i - 1]
    return d


def main():
    c = statics(read_wav(sys.argv[1]))
    d = differences(c)
    a = differences(d)
    for row in np.concatenate([c, d, a], axis=1):
        print(" ".join("%.7g" % v for v in row))


main()
