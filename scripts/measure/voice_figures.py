#!/usr/bin/env python3
"""The radio calls' figures, for docs/ART.md: how loud the voice of the call
from command is against its squelch bursts, how loud "Take cover!" is against
the klaxon alone, and how closely each file's spectral envelope follows the
dry espeak-ng voice (Pearson correlation of the long-term spectrum in
third-octave bands from 400 Hz to 3 kHz, in dB).

    scripts/measure/voice_figures.py SOUNDS_DIR [VOICE_START_SECONDS]

VOICE_START_SECONDS: where the call's voice begins (1.42 s now; 0.85 s before
the voice was moved after the Morse call sign)."""
import cmath
import math
import struct
import subprocess
import sys

RATE = 11025


def chunks(data):
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack_from('<I', data, at + 4)[0]
        yield tag, at + 8, size
        at += 8 + size + (size & 1)


def read_u8(path):
    data = open(path, 'rb').read()
    for tag, body, size in chunks(data):
        if tag == b'data':
            return [(b - 128) / 127 for b in data[body:body + size]]
    raise SystemExit(f'{path}: no data chunk')


def read_s16(data):
    rate = 0
    for tag, body, size in chunks(data):
        if tag == b'fmt ':
            rate = struct.unpack_from('<I', data, body + 4)[0]
        if tag == b'data':
            raw = data[body:]  # espeak-ng streams: the size field claims more
            n = len(raw) // 2
            return rate, [v / 32768 for v in struct.unpack(f'<{n}h', raw[:2 * n])]
    raise SystemExit('espeak-ng wrote no data chunk')


def fft(a):
    if len(a) == 1:
        return a
    even, odd = fft(a[0::2]), fft(a[1::2])
    t = [cmath.exp(-2j * math.pi * k / len(a)) * odd[k] for k in range(len(a) // 2)]
    return [even[k] + t[k] for k in range(len(a) // 2)] + [even[k] - t[k] for k in range(len(a) // 2)]


def third_octaves(samples, rate, size):
    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / size) for i in range(size)]
    power = [0.0] * (size // 2)
    for start in range(0, len(samples) - size, size // 2):
        spectrum = fft([samples[start + i] * window[i] for i in range(size)])
        for k in range(size // 2):
            power[k] += abs(spectrum[k]) ** 2
    hz = rate / size
    out, f = [], 400.0
    while f * 2 ** (1 / 3) <= 3000:
        hi = f * 2 ** (1 / 3)
        out.append(10 * math.log10(sum(p for k, p in enumerate(power) if f <= k * hz < hi) + 1e-20))
        f = hi
    return out


def correlation(a, b):
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    num = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    return num / math.sqrt(sum((x - ma) ** 2 for x in a) * sum((y - mb) ** 2 for y in b))


def loudness(s):
    """RMS of the 100 ms windows within 20 dB of the loudest, in dBFS."""
    w = 1102
    p = [sum(v * v for v in s[i:i + w]) / w for i in range(0, len(s) - w + 1, w)]
    top = max(p)
    kept = [x for x in p if x >= top / 100]
    return 10 * math.log10(sum(kept) / len(kept) + 1e-20)


def rms_db(s):
    return 10 * math.log10(sum(v * v for v in s) / len(s) + 1e-20)


def dry(voice, speed, pitch, text):
    wave = subprocess.run(['espeak-ng', '--stdout', '-v', voice, '-s', str(speed), '-p', str(pitch),
                           '--', text], capture_output=True, check=True).stdout
    return read_s16(wave)


def main():
    sounds = sys.argv[1]
    start = float(sys.argv[2]) if len(sys.argv) > 2 else 1.42
    call = read_u8(f'{sounds}/misscom1.wav')
    voice = call[int(start * RATE):len(call) - int(0.35 * RATE)]
    print(f'misscom1.wav: voice {loudness(voice):.1f} dBFS, squelch bursts '
          f'{rms_db(call[:int(0.12 * RATE)]):.1f} and '
          f'{rms_db(call[len(call) - int(0.3 * RATE):len(call) - int(0.16 * RATE)]):.1f} dBFS RMS')
    for speed in (150, 162):  # the call's speed before and after
        rate, reference = dry('en-us+m3', speed, 34, 'Destroyer, this is command. Enemy forces '
                              'closing on the harbour. Engage at once. Command out.')
        print(f'misscom1.wav: envelope against the dry voice at {speed} words a minute '
              f'{correlation(third_octaves(reference, rate, 1024), third_octaves(voice, RATE, 512)):.3f}')
    cover = read_u8(f'{sounds}/take_cover.wav')
    rate, reference = dry('en-us+m1', 175, 58, 'Take cover! Take cover!')
    words = cover[int(0.75 * RATE):int(0.75 * RATE) + int(len(reference) * RATE / rate)]
    print(f'take_cover.wav: words {loudness(words):.1f} dBFS, klaxon alone (first 0.7 s) '
          f'{loudness(cover[:int(0.7 * RATE)]):.1f} dBFS, envelope against the dry voice '
          f'{correlation(third_octaves(reference, rate, 1024), third_octaves(words, RATE, 512)):.3f}')


if __name__ == '__main__':
    main()
