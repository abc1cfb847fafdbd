#!/usr/bin/env python3
"""Synthesises the picture puzzle's sounds into content/resources/PuzzleGame/Audio/*.wav.

A music-box tune for the puzzle and a calmer one for its menu (both loop without a click),
the piece sounds (lift, swap, a piece coming home, a piece sent back), the clock's tick in
the last seconds, the time-up horn, the victory jingle, a firework pop and a button click.
Everything is oscillators, noise and envelopes, seeded: re-running gives identical files.
Music is 22.05 kHz mono to keep the files small. Run: python3 tools/make_puzzle_sounds.py
"""
import math
import os
import random
import struct
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources",
                   "PuzzleGame", "Audio")
rng = random.Random(615)
FX_RATE = 44100
MUSIC_RATE = 22050


def save(name, samples, rate, level=0.8):
    os.makedirs(OUT, exist_ok=True)
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = level / peak
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767))
                               for s in samples))


def sine(f, t):
    return math.sin(2 * math.pi * f * t)


def pluck_env(t, attack, decay):
    return t / attack if t < attack else math.exp(-(t - attack) / decay)


def bell(f, t, decay):
    """A music-box tine: a sine with a quickly fading bright overtone."""
    return (sine(f, t) + 0.35 * sine(2.01 * f, t) * math.exp(-t / (decay * 0.3))
            + 0.1 * sine(4.2 * f, t) * math.exp(-t / (decay * 0.1))) * pluck_env(t, 0.003, decay)


def render(length, rate, voices):
    """voices: (start seconds, function of t) pairs mixed into one clip `length` seconds long."""
    n = int(length * rate)
    out = [0.0] * n
    for start, fn, dur in voices:
        s0 = int(start * rate)
        for i in range(s0, min(n, s0 + int(dur * rate))):
            out[i] += fn((i - s0) / rate)
    return out


# ---- Effects -------------------------------------------------------------------------------

def pick():
    # A short rising "bloop": the piece is lifted off the board.
    def f(t):
        return sine(520 + 900 * t, t) * pluck_env(t, 0.004, 0.035)
    return render(0.09, FX_RATE, [(0, f, 0.09)])


def swap():
    # Two soft wooden knocks: the pieces trade places.
    def knock(freq):
        return lambda t: (sine(freq, t) * 0.8 + rng.uniform(-1, 1) * 0.25 * math.exp(-t / 0.004)) \
            * pluck_env(t, 0.002, 0.03)
    return render(0.16, FX_RATE, [(0, knock(330), 0.1), (0.06, knock(440), 0.1)])


def placed():
    # A bright two-note chime: a piece has come home.
    return render(0.5, FX_RATE, [(0, lambda t: bell(1046.5, t, 0.18), 0.5),
                                 (0.07, lambda t: bell(1568.0, t, 0.22), 0.43)])


def back():
    # A falling "whoop": dropped off the board or where it came from.
    def f(t):
        return sine(520 - 700 * t, t) * pluck_env(t, 0.005, 0.05)
    return render(0.14, FX_RATE, [(0, f, 0.14)])


def tick():
    def f(t):
        return (sine(2400, t) * 0.5 + rng.uniform(-1, 1) * 0.5) * pluck_env(t, 0.0008, 0.006)
    return render(0.05, FX_RATE, [(0, f, 0.05)])


def time_up():
    # Three descending horn notes.
    def horn(freq):
        return lambda t: sum(sine(freq * k, t) / k for k in range(1, 6)) * pluck_env(t, 0.02, 0.25)
    return render(1.2, FX_RATE, [(0, horn(392.0), 0.4), (0.3, horn(349.2), 0.4),
                                 (0.6, horn(261.6), 0.6)])


def victory():
    # An upward arpeggio and a held major chord with a sparkle on top.
    notes = [523.3, 659.3, 784.0, 1046.5]
    voices = [(k * 0.11, (lambda f: lambda t: bell(f, t, 0.35))(f), 1.6) for k, f in enumerate(notes)]
    for f in (523.3, 659.3, 784.0, 1046.5, 1318.5):
        voices.append((0.5, (lambda f: lambda t: bell(f, t, 0.7))(f), 1.5))
    voices.append((0.9, lambda t: bell(2093.0, t, 0.25), 0.6))
    return render(2.0, FX_RATE, voices)


def pop():
    def f(t):
        return (rng.uniform(-1, 1) * math.exp(-t / 0.02) + 0.4 * sine(180 - 200 * t, t)
                * math.exp(-t / 0.06)) * min(1.0, t / 0.001)
    crackle = [(0.08 + 0.03 * k, (lambda a: lambda t: rng.uniform(-a, a) * math.exp(-t / 0.006))(0.5), 0.03)
               for k in range(6)]
    return render(0.35, FX_RATE, [(0, f, 0.3)] + crackle)


def click():
    def f(t):
        return (sine(1500, t) * 0.6 + rng.uniform(-1, 1) * 0.3) * pluck_env(t, 0.001, 0.007)
    return render(0.04, FX_RATE, [(0, f, 0.04)])


# ---- Music ---------------------------------------------------------------------------------

def tune(melody, chords, bpm, bars):
    """A music-box melody (eighth notes, 0 = rest) over soft broken chords; loops cleanly."""
    beat = 60.0 / bpm
    length = bars * 4 * beat
    voices = []
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        for k in range(4):  # broken chord in quarter notes, an octave down
            f = chord[k % len(chord)] / 2
            voices.append((bar * 4 * beat + k * beat, (lambda f: lambda t: 0.35 * bell(f, t, 0.5))(f), beat * 1.5))
        for k in range(8):
            f = melody[(bar * 8 + k) % len(melody)]
            if f:
                voices.append((bar * 4 * beat + k * beat / 2,
                               (lambda f: lambda t: 0.6 * bell(f, t, 0.4))(f), beat * 1.5))
    out = render(length + 1.0, MUSIC_RATE, voices)
    # Fold the tail past the loop point back onto the start, so the loop has no seam.
    n = int(length * MUSIC_RATE)
    for i in range(n, len(out)):
        out[i - n] += out[i]
    return out[:n]


def main():
    C4, D4, E4, F4, G4, A4, B4 = 261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9
    C5, D5, E5, F5, G5, A5 = 523.3, 587.3, 659.3, 698.5, 784.0, 880.0
    save("Pick.wav", pick(), FX_RATE)
    save("Swap.wav", swap(), FX_RATE)
    save("Placed.wav", placed(), FX_RATE)
    save("Return.wav", back(), FX_RATE)
    save("Tick.wav", tick(), FX_RATE, 0.5)
    save("TimeUp.wav", time_up(), FX_RATE)
    save("Victory.wav", victory(), FX_RATE)
    save("Pop.wav", pop(), FX_RATE, 0.6)
    save("Click.wav", click(), FX_RATE, 0.6)
    game_chords = [[C4, E4, G4, C5], [A4 / 2 * 2, C5, E5, A4], [F4, A4, C5, F4], [G4, B4, D5, G4]]
    game_melody = [E5, G5, A5, G5, E5, 0, C5, D5, E5, E5, D5, C5, A4, 0, C5, 0,
                   F5, E5, D5, C5, A4, C5, 0, 0, D5, E5, D5, B4, G4, 0, 0, 0]
    save("Music.wav", tune(game_melody, game_chords, 112, 8), MUSIC_RATE, 0.7)
    menu_chords = [[F4, A4, C5, F4], [C4, E4, G4, C4], [D4, F4, A4, D4], [G4, B4, D5, G4]]
    menu_melody = [C5, 0, A4, 0, C5, D5, 0, 0, G4, 0, E4, G4, C5, 0, 0, 0,
                   A4, 0, F4, A4, D5, 0, C5, 0, B4, 0, G4, 0, D5, 0, 0, 0]
    save("MenuMusic.wav", tune(menu_melody, menu_chords, 84, 8), MUSIC_RATE, 0.6)
    print("wrote the puzzle's sounds into content/resources/PuzzleGame/Audio")


if __name__ == "__main__":
    main()
