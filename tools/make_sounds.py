#!/usr/bin/env python3
"""Synthesises the game's sound clips into content/resources/Audio/*.wav (16-bit PCM).

Every sound is made here from oscillators, noise and envelopes, so the game needs no
recorded assets: a bark and a bite, a jump, a splash, the coin "Gold", the "LevelUp"
jingle, a button click and a gentle music loop per kind of scene. Deterministic (seeded),
so re-running the tool gives byte-identical files. Run: python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "Audio")
rng = random.Random(11)


def env(t, attack, decay, length):
    if t < attack:
        return t / attack
    return max(0.0, math.exp(-(t - attack) / decay)) * (1.0 if t < length else 0.0)


def write(name, samples, stereo=False):
    os.makedirs(os.path.dirname(os.path.join(OUT, name)), exist_ok=True)
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = 0.85 / peak
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * gain)) * 32767)) for s in samples))


def tone(freq, t):
    return math.sin(2 * math.pi * freq * t)


def bark():
    out = []
    for burst, start in ((0, 0.0), (1, 0.22)):
        n = int(0.18 * RATE)
        for i in range(n):
            t = i / RATE
            f = 420 - 900 * t + (40 if burst else 0)  # falling pitch: "wuf"
            voiced = sum(tone(f * k, t) / k for k in range(1, 6))
            noise = rng.uniform(-1, 1) * 0.35
            out.append((voiced * 0.7 + noise) * env(t, 0.008, 0.05, 0.18))
        out += [0.0] * int((0.04 if burst == 0 else 0.0) * RATE)
    return out


def bite():
    n = int(0.16 * RATE)
    return [(rng.uniform(-1, 1) * 0.8 + tone(180, i / RATE) * 0.5) * env(i / RATE, 0.002, 0.025, 0.16) for i in range(n)]


def jump():
    n = int(0.25 * RATE)
    out, ph = [], 0.0
    for i in range(n):
        t = i / RATE
        ph += 2 * math.pi * (260 + 700 * t / 0.25) / RATE
        out.append(math.sin(ph) * env(t, 0.01, 0.09, 0.25))
    return out


def splash():
    n = int(0.7 * RATE)
    out, lp = [], 0.0
    for i in range(n):
        t = i / RATE
        lp += 0.25 * (rng.uniform(-1, 1) - lp)
        bubbles = sum(tone(600 + 300 * k + 200 * math.sin(17 * t * k), t) for k in range(3)) * 0.08
        out.append((lp + bubbles * (t > 0.1)) * env(t, 0.01, 0.2, 0.7))
    return out


def chime(notes, step, decay, length):
    n = int(length * RATE)
    out = [0.0] * n
    for k, f in enumerate(notes):
        start = int(k * step * RATE)
        for i in range(start, n):
            t = (i - start) / RATE
            out[i] += (tone(f, t) + 0.3 * tone(2 * f, t) + 0.12 * tone(3 * f, t)) * env(t, 0.004, decay, length)
    return out


def click():
    n = int(0.05 * RATE)
    return [(tone(1800, i / RATE) * 0.6 + rng.uniform(-1, 1) * 0.2) * env(i / RATE, 0.001, 0.008, 0.05) for i in range(n)]


def music(chords, bpm, bars, lead):
    beat = 60.0 / bpm
    n = int(bars * 4 * beat * RATE)
    out = [0.0] * n
    # Soft pad chords, a walking bass and a simple plucked melody; ends where it began so
    # it loops without a click.
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        s0 = int(bar * 4 * beat * RATE)
        s1 = int((bar + 1) * 4 * beat * RATE)
        for i in range(s0, min(s1, n)):
            t = (i - s0) / RATE
            fade = min(1.0, t / 0.08, (s1 - i) / RATE / 0.08)
            out[i] += sum(tone(f, t) for f in chord) * 0.06 * fade
            b = int(t / beat)
            bt = t - b * beat
            out[i] += tone(chord[0] / 2 * (1.5 if b % 2 else 1), bt) * 0.16 * env(bt, 0.01, 0.25, beat)
        for k in range(8):
            f = lead[(bar * 8 + k) % len(lead)]
            if f == 0:
                continue
            st = s0 + int(k * beat / 2 * RATE)
            for i in range(st, min(st + int(beat * RATE), n)):
                t = (i - st) / RATE
                out[i] += (tone(f, t) + 0.25 * tone(2 * f, t)) * 0.09 * env(t, 0.005, 0.18, beat)
    return out


def sniff():
    """Three quick snuffles of breathy noise: the dog takes in the scent."""
    sniff_rng = random.Random(23)
    out, lp = [], 0.0
    for k in range(3):
        n = int(0.09 * RATE)
        for i in range(n):
            t = i / RATE
            lp += 0.35 * (sniff_rng.uniform(-1, 1) - lp)
            out.append(lp * env(t, 0.015, 0.03, 0.09) * (0.8 + 0.1 * k))
        out += [0.0] * int(0.05 * RATE)
    return out


def whine():
    """A short, falling whine: nothing to follow."""
    n = int(0.55 * RATE)
    out, ph = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 760 + 90 * math.sin(2 * math.pi * 5 * t) - 260 * t
        ph += 2 * math.pi * f / RATE
        out.append((math.sin(ph) + 0.3 * math.sin(2 * ph)) * env(t, 0.04, 0.25, 0.55))
    return out


def main():
    C4, D4, E4, F4, G4, A4, B4, C5, D5, E5, G5 = 261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9, 523.3, 587.3, 659.3, 784.0
    write("Bark.wav", bark())
    write("Bite.wav", bite())
    write("Jump.wav", jump())
    write("Splash.wav", splash())
    write("Gold.wav", chime([987.8, 1318.5], 0.07, 0.12, 0.45))
    write("LevelUp.wav", chime([C5, E5, G5, 1046.5, G5, 1046.5], 0.1, 0.25, 1.3))
    write("Click.wav", click())
    yard_chords = [[C4, E4, G4], [A4 / 2 * 2, C5, E5], [F4, A4, C5], [G4, B4, D5]]
    write("Music/Yard.wav", music(yard_chords, 100, 8, [E5, 0, G5, E5, D5, 0, C5, 0, C5, E5, 0, A4, G4, 0, A4, 0]))
    menu_chords = [[F4, A4, C5], [C4, E4, G4], [D4, F4, A4], [G4, B4, D5]]
    write("Music/Menu.wav", music(menu_chords, 88, 8, [C5, 0, A4, 0, G4, A4, 0, 0, F4, 0, G4, A4, C5, 0, D5, 0]))
    write("Sniff.wav", sniff())
    write("Whine.wav", whine())
    print("wrote the sound clips into content/resources/Audio")


if __name__ == "__main__":
    main()
