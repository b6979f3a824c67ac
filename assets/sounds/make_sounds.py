#!/usr/bin/env python3
"""Writes the game's sound effects and music loop beside this script, as 16-bit mono WAV files.

A small additive synthesiser: sine and triangle voices with short attack/decay envelopes, a soft
noise burst for hits, and a four-bar loop for the music. Run it again only to regenerate the
committed files (python3, standard library only); the build does not call it.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2 ** ((n - 69) / 12)


def env(t, length, attack=0.005, release=None):
    """Fast attack, exponential-ish decay to silence at length."""
    if t < 0 or t >= length:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = release if release is not None else length
    d = max(0.0, 1.0 - t / r) ** 2
    return a * d


def tone(freq, t, kind="sine"):
    phase = freq * t
    if kind == "sine":
        return math.sin(2 * math.pi * phase)
    if kind == "tri":
        return 4 * abs(phase - math.floor(phase + 0.5)) - 1
    if kind == "soft":
        # A sine with a little second harmonic: warmer than a pure tone.
        return 0.8 * math.sin(2 * math.pi * phase) + 0.2 * math.sin(4 * math.pi * phase)
    raise ValueError(kind)


def render(length, voice):
    return [voice(i / RATE) for i in range(int(length * RATE))]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for track in tracks:
        for i, v in enumerate(track):
            out[i] += v
    return out


def write(name, samples, gain=0.8):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = gain / peak
    path = os.path.join(HERE, name + ".wav")
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples))
    print("wrote", path, f"{len(samples) / RATE:.2f} s")


def click():
    return render(0.05, lambda t: env(t, 0.05, 0.001, 0.04) * tone(1800 - 8000 * t, t, "sine"))


def stuck():
    # Two short falling low notes: "not this way".
    def v(t):
        return env(t, 0.1, 0.003) * tone(note(57), t, "tri") + env(t - 0.11, 0.16, 0.003) * tone(note(52), t, "tri")
    return render(0.3, v)


def pickup():
    # Two rising notes, a bright little "bling".
    def v(t):
        return env(t, 0.09, 0.003) * tone(note(84), t, "soft") + env(t - 0.07, 0.2, 0.003) * tone(note(91), t, "soft")
    return render(0.28, v)


def ladder_placed():
    # A wooden knock: a low sine thump with a short click on top.
    rnd = random.Random(7)
    def v(t):
        thump = env(t, 0.16, 0.002, 0.12) * tone(190 - 300 * t, t, "sine")
        knock = env(t, 0.03, 0.0005) * (rnd.random() * 2 - 1) * 0.5
        ring = env(t, 0.2, 0.002) * 0.3 * tone(note(69), t, "tri")
        return thump + knock + ring
    return render(0.22, v)


def punch():
    rnd = random.Random(3)
    state = [0.0]
    def v(t):
        # Low-passed noise burst with a falling body tone.
        state[0] += 0.25 * ((rnd.random() * 2 - 1) - state[0])
        return env(t, 0.14, 0.001, 0.1) * (0.8 * state[0] + 0.7 * tone(140 - 400 * t, t, "sine"))
    return render(0.16, v)


def fall():
    # A sliding whistle down, gently fading.
    def v(t):
        freq = 900 * (1 - t / 0.9) + 180
        return env(t, 0.9, 0.02) * tone(freq, t, "tri") * (0.8 + 0.2 * math.sin(2 * math.pi * 7 * t))
    return render(0.9, v)


def countdown():
    return render(0.25, lambda t: env(t, 0.25, 0.004) * tone(note(76), t, "soft"))


def countdown_go():
    return render(0.5, lambda t: env(t, 0.5, 0.004) * (tone(note(83), t, "soft") + 0.5 * tone(note(88), t, "sine")))


def podium():
    # A short major fanfare: C E G then a held high C.
    parts = []
    for k, (n, start, length) in enumerate([(72, 0.0, 0.16), (76, 0.14, 0.16), (79, 0.28, 0.16), (84, 0.42, 0.7)]):
        parts.append([0.0] * int(start * RATE) + render(length, lambda t, n=n, length=length: env(t, length, 0.006) * (tone(note(n), t, "soft") + 0.35 * tone(note(n - 12), t, "tri"))))
    return mix(*parts)


def coins():
    parts = []
    for k in range(5):
        start = 0.06 * k
        n = 88 + (k % 2) * 3
        parts.append([0.0] * int(start * RATE) + render(0.18, lambda t, n=n: env(t, 0.18, 0.002) * tone(note(n), t, "sine")))
    return mix(*parts)


def music():
    # Four bars at 112 beats a minute over C, A minor, F, G: a soft bass, a plucked arpeggio and a
    # light shaker. Every note ends inside the loop so it repeats without a seam.
    bpm = 112
    beat = 60 / bpm
    bars = [(48, [60, 64, 67, 72]), (45, [57, 60, 64, 69]), (41, [57, 60, 65, 69]), (43, [55, 59, 62, 67])]
    length = beat * 4 * len(bars)
    out = [0.0] * int(length * RATE)
    rnd = random.Random(11)

    def add(start, dur, voice):
        i0 = int(start * RATE)
        for i in range(int(dur * RATE)):
            if i0 + i < len(out):
                out[i0 + i] += voice(i / RATE)

    for b, (bass, chord) in enumerate(bars):
        bar = b * beat * 4
        for k in range(2):
            add(bar + k * beat * 2, beat * 1.9, lambda t, f=note(bass): 0.5 * env(t, beat * 1.9, 0.01) * tone(f, t, "soft"))
        for k in range(8):
            n = chord[[0, 1, 2, 3, 2, 1, 2, 3][k]]
            add(bar + k * beat / 2, beat * 0.45, lambda t, f=note(n): 0.22 * env(t, beat * 0.45, 0.004) * tone(f, t, "tri"))
        for k in range(8):
            add(bar + k * beat / 2 + beat / 4, 0.04, lambda t: 0.05 * env(t, 0.04, 0.001) * (rnd.random() * 2 - 1))
    return out


if __name__ == "__main__":
    write("click", click(), 0.6)
    write("pickup", pickup(), 0.7)
    write("stuck", stuck(), 0.6)
    write("ladder_placed", ladder_placed(), 0.8)
    write("punch", punch(), 0.85)
    write("fall", fall(), 0.6)
    write("countdown", countdown(), 0.7)
    write("countdown_go", countdown_go(), 0.7)
    write("podium", podium(), 0.75)
    write("coins", coins(), 0.6)
    write("music", music(), 0.5)
