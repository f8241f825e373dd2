"""Synthesised sounds, encoded to MP3 with the lame encoder."""

import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100


def _t(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def env(n, attack, release, total=None):
    """Linear attack, exponential-ish release over n samples."""
    e = np.ones(n)
    a = max(1, int(attack * RATE))
    e[:a] = np.linspace(0, 1, a)
    r = int(release * RATE)
    if 0 < r < n:
        e[-r:] *= np.linspace(1, 0, r) ** 2
    return e


def bell(freq, seconds, decay=3.0, bright=1.0):
    """FM bell: a carrier with an inharmonic modulator, decaying."""
    t = _t(seconds)
    idx = bright * 2.5 * np.exp(-t * decay * 1.5)
    s = np.sin(2 * np.pi * freq * t + idx * np.sin(2 * np.pi * freq * 3.5 * t))
    return s * np.exp(-t * decay) * env(len(t), 0.002, 0.02)


def tone(freq, seconds, kind="sine", attack=0.01, release=0.05):
    t = _t(seconds)
    ph = 2 * np.pi * freq * t if np.isscalar(freq) else 2 * np.pi * np.cumsum(freq) / RATE
    if kind == "square":
        s = np.sign(np.sin(ph)) * 0.6
    elif kind == "saw":
        s = 2 * ((ph / (2 * np.pi)) % 1) - 1
    elif kind == "tri":
        s = 2 * np.abs(2 * ((ph / (2 * np.pi)) % 1) - 1) - 1
    else:
        s = np.sin(ph)
    return s * env(len(t), attack, release)


def noise_burst(seconds, rng, decay=60.0):
    t = _t(seconds)
    return rng.standard_normal(len(t)) * np.exp(-t * decay)


def place(buf, sig, at, gain=1.0, wrap=False):
    i = int(round(at * RATE))
    n = len(sig)
    if wrap:
        # Loops: what runs past the end comes back in at the start.
        idx = (np.arange(n) + i) % len(buf)
        np.add.at(buf, idx, sig * gain)
    else:
        end = min(len(buf), i + n)
        buf[i:end] += sig[: end - i] * gain


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


def normalise(x, peak=0.85):
    m = np.max(np.abs(x))
    return x if m == 0 else x * (peak / m)


# ---------------------------------------------------------------- the sounds

def music_loop(seconds):
    """Eight seconds of a cheerful winter tune: bells over a walking bass and
    soft chords, four bars at 120 beats a minute, seamless when looped."""
    buf = np.zeros(int(seconds * RATE))
    beat = 0.5
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]  # C Am F G
    melody = [76, 79, 81, 79, 76, 74, 72, 74,
              72, 76, 79, 76, 74, 72, 69, 72,
              69, 72, 77, 76, 74, 72, 69, 72,
              71, 74, 79, 77, 74, 71, 67, 71]
    for bar, ch in enumerate(chords):
        t0 = bar * 4 * beat
        for n in ch:
            pad = tone(midi(n), 4 * beat, "tri", attack=0.08, release=0.4) * 0.12
            place(buf, pad, t0, wrap=True)
        for b in range(4):
            root = ch[0] - 24 + (7 if b % 2 else 0)
            place(buf, tone(midi(root), beat * 0.9, "tri", 0.005, 0.15) * 0.35, t0 + b * beat, wrap=True)
    for i, n in enumerate(melody):
        place(buf, bell(midi(n), 1.2, decay=3.5) * 0.35, i * beat / 2, wrap=True)
    # Sleigh-bell shimmer on the off-beats.
    rng = np.random.default_rng(5)
    for i in range(16):
        hiss = noise_burst(0.08, rng, decay=50) * 0.05
        place(buf, np.diff(hiss, prepend=0.0), i * beat + beat / 2, wrap=True)
    return normalise(buf, 0.8)


def tick_tock(seconds):
    rng = np.random.default_rng(6)
    buf = np.zeros(int(seconds * RATE))
    for i in range(int(seconds / 0.5)):
        f = 2600 if i % 2 == 0 else 1900
        place(buf, noise_burst(0.04, rng, decay=160) * 0.5, i * 0.5)
        place(buf, tone(f, 0.05, "sine", 0.0005, 0.04) * np.exp(-_t(0.05) * 90), i * 0.5)
    return normalise(buf, 0.7)


def button_click(seconds):
    rng = np.random.default_rng(7)
    buf = np.zeros(int(seconds * RATE))
    place(buf, noise_burst(0.03, rng, decay=200) * 0.4, 0)
    place(buf, tone(1200, 0.06, "sine", 0.001, 0.05) * np.exp(-_t(0.06) * 60), 0)
    return normalise(buf, 0.7)


def button_press(seconds, low, high):
    t = _t(seconds)
    f = np.linspace(low, high, len(t))
    s = tone(f, seconds, "sine", 0.002, 0.08) * np.exp(-t * 12)
    return normalise(s, 0.75)


def sparkle(seconds):
    buf = np.zeros(int(seconds * RATE))
    for i, n in enumerate((84, 88, 91, 96, 100)):
        place(buf, bell(midi(n), 0.5, decay=7, bright=0.6) * (0.8 - i * 0.08), i * 0.07)
    return normalise(buf, 0.75)


def chime(seconds):
    buf = np.zeros(int(seconds * RATE))
    place(buf, bell(midi(79), 0.5, decay=6), 0.0)
    place(buf, bell(midi(84), 0.55, decay=5), 0.08)
    return normalise(buf, 0.8)


def buzz(seconds):
    t = _t(seconds)
    f = np.linspace(220, 140, len(t))
    s = tone(f, seconds, "square", 0.005, 0.08) * 0.5 + tone(f * 1.01, seconds, "saw", 0.005, 0.08) * 0.3
    return normalise(s, 0.6)


def fanfare(seconds):
    buf = np.zeros(int(seconds * RATE))
    for i, n in enumerate((72, 76, 79)):
        place(buf, tone(midi(n), 0.22, "saw", 0.01, 0.08) * 0.4, i * 0.16)
        place(buf, bell(midi(n + 12), 0.3, 6) * 0.3, i * 0.16)
    for n in (72, 76, 79, 84):
        place(buf, tone(midi(n), 1.6, "saw", 0.02, 1.0) * 0.22, 0.5)
        place(buf, bell(midi(n + 12), 1.8, 2.2) * 0.2, 0.5)
    return normalise(buf, 0.85)


def fall(seconds):
    buf = np.zeros(int(seconds * RATE))
    for i, n in enumerate((67, 66, 65)):
        place(buf, tone(midi(n), 0.42, "saw", 0.02, 0.12) * 0.5, i * 0.45)
    t = _t(0.9)
    f = midi(64) * (1 + 0.03 * np.sin(2 * np.pi * 6 * t)) * np.linspace(1, 0.94, len(t))
    place(buf, tone(f, 0.9, "saw", 0.02, 0.5) * 0.5, 1.35)
    return normalise(buf, 0.7)


SYNTHS = {
    "Mainscreen.mp3": music_loop,
    "mantle_clock_quick_tick_tock.mp3": tick_tock,
    "Button.mp3": button_click,
    "Button_press.mp3": lambda s: button_press(s, 500, 900),
    "Butoon_press.mp3": lambda s: button_press(s, 700, 350),
    "Hints.mp3": sparkle,
    "Right.mp3": chime,
    "Wrong.mp3": buzz,
    "Level complete.mp3": fanfare,
    "Level fail.mp3": fall,
}


def write_wav(path, samples):
    pcm = (np.clip(samples, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def make_sound(name, seconds, out_path, lame="lame"):
    samples = SYNTHS[name](seconds)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, samples)
        # Constant bit rate keeps every frame the same size and the file
        # the same from run to run.
        subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "-b", "96", "--resample", "44.1", wav, out_path],
                       check=True)
    return len(samples) / RATE
