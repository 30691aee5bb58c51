#!/usr/bin/env python3
"""Synthesises the five effect sounds of play into assets/sounds (16-bit mono WAV, 44.1 kHz).

Run from the source tree:  python3 tools/soundgen/soundgen.py [OUT_DIR]
Only the standard library is used; the output is the same on every run.
"""
import math
import os
import struct
import sys
import wave

RATE = 44100


def envelope(t, attack, decay):
    """A soft attack and an exponential decay."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def tone(freq, length, attack=0.004, decay=0.08, harmonics=((1, 1.0),), bend=0.0, vibrato=0.0):
    out = []
    phase = [0.0] * len(harmonics)
    for i in range(int(length * RATE)):
        t = i / RATE
        f = freq * (1 + bend * t) * (1 + vibrato * math.sin(2 * math.pi * 6 * t))
        v = 0.0
        for k, (mult, amp) in enumerate(harmonics):
            phase[k] += 2 * math.pi * f * mult / RATE
            v += amp * math.sin(phase[k])
        out.append(v * envelope(t, attack, decay))
    return out


def mix(parts, length):
    buf = [0.0] * int(length * RATE)
    for start, samples, gain in parts:
        offset = int(start * RATE)
        for i, s in enumerate(samples):
            if offset + i < len(buf):
                buf[offset + i] += s * gain
    return buf


def write(path, samples, peak=0.8):
    top = max(1e-9, max(abs(s) for s in samples))
    fade = int(0.005 * RATE)  # no click at the end
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for i, s in enumerate(samples):
            g = min(1.0, (len(samples) - i) / fade)
            frames += struct.pack("<h", int(max(-1.0, min(1.0, s / top * peak * g)) * 32767))
        w.writeframes(bytes(frames))


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.2))


def click():
    return mix([(0, tone(1500, 0.05, 0.001, 0.012, SOFT), 1.0), (0, tone(750, 0.05, 0.001, 0.02), 0.4)], 0.06)


def right():
    # A bright rising third: E6 then G#6, bell-like.
    return mix([(0.0, tone(1318.5, 0.25, 0.003, 0.09, BELL), 0.8), (0.07, tone(1661.2, 0.3, 0.003, 0.12, BELL), 0.9)], 0.38)


def wrong():
    # A low falling buzz, short and not harsh.
    buzz = ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.25), (5, 0.2))
    return mix([(0.0, tone(220, 0.28, 0.005, 0.1, buzz, bend=-0.9), 1.0), (0.0, tone(110, 0.28, 0.005, 0.12, SOFT, bend=-0.9), 0.6)], 0.3)


def level_complete():
    # C major arpeggio up to a held chord.
    notes = [(0.00, 523.25), (0.10, 659.26), (0.20, 783.99), (0.30, 1046.5)]
    parts = [(s, tone(f, 0.5, 0.004, 0.16, BELL), 0.7) for s, f in notes]
    parts += [(0.42, tone(f, 0.9, 0.01, 0.35, BELL, vibrato=0.004), 0.45) for f in (523.25, 659.26, 783.99, 1046.5)]
    return mix(parts, 1.35)


def game_over():
    # A slow descending minor line.
    notes = [(0.00, 392.0), (0.22, 349.23), (0.44, 311.13), (0.66, 261.63)]
    parts = [(s, tone(f, 0.6, 0.01, 0.22, SOFT, vibrato=0.006), 0.8) for s, f in notes]
    return mix(parts, 1.35)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in [("click", click), ("right", right), ("wrong", wrong), ("level_complete", level_complete),
                       ("game_over", game_over)]:
        write(os.path.join(out, name + ".wav"), make())


if __name__ == "__main__":
    main()
