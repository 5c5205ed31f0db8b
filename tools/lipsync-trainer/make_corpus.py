#!/usr/bin/env python3
"""Builds the lip-sync trainer's speech corpus from Debian's English synthesisers only.

Every utterance is synthesised with the synthesiser's own phoneme timing (espeak-ng's and espeak's phoneme
events, flite's and festival's segment end times), its phonemes turned into mouth shapes by the program's one
table (ArpabetShapes.h, read from beside this script), and written as a WAV file at the synthesiser's rate with
a label file of timed shapes. Training utterances then go through what a microphone brings, chosen by a seeded
generator: noise at 20-40 dB SNR, a little reverberation, a change of level and now and then the 8 kHz
telephone band (sox, in repeatable mode). Evaluation utterances come from whole voices that training never
hears, with texts it never reads, and stay clean.

Usage: make_corpus.py PLAN OUT-FOLDER [--jobs N]
The plan (corpus.txt) names the voices, rates, pitches, texts and seed; OUT-FOLDER receives the WAV and label
files and corpus.lst, one line per utterance: name, set (train or heldout), voice, WAV, labels.
"""

import argparse
import ctypes
import ctypes.util
import multiprocessing
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- phonemes to mouth shapes ----


def read_arpabet_table():
    """The program's table, as ArpabetShapes.h holds it: {"M", "A"}, ..."""
    with open(os.path.join(HERE, "ArpabetShapes.h"), encoding="utf-8") as f:
        text = f.read()
    return dict(re.findall(r'\{"([A-Z#]+)",\s*"([A-GX]+)"\}', text))


ARPABET = read_arpabet_table()


def shapes_of_arpabet(phone):
    p = phone.upper().rstrip("0123456789")
    return ARPABET.get(p, "X")


# Festival's and flite's phone names that are not plain ARPAbet.
RADIO_EXTRA = {"ax": "AH", "axr": "ER", "dx": "T", "el": "L", "em": "M", "en": "N", "ix": "IH", "nx": "N",
               "pau": "PAU", "h#": "PAU", "brth": "PAU", "ssil": "PAU", "sil": "PAU"}


def shapes_of_radio(phone):
    return shapes_of_arpabet(RADIO_EXTRA.get(phone.lower(), phone))


# eSpeak's English phoneme mnemonics, through their ARPAbet equivalents.
ESPEAK = {
    "p": "P", "b": "B", "m": "M", "m-": "M", "f": "F", "v": "V", "w": "W", "t": "T", "d": "D", "k": "K",
    "g": "G", "n": "N", "n-": "N", "N": "NG", "s": "S", "z": "Z", "S": "SH", "Z": "ZH", "tS": "CH", "dZ": "JH",
    "T": "TH", "D": "DH", "h": "HH", "r": "R", "r-": "R", "j": "Y", "l": "L", "l-": "L", "t#": "T", "?": "T",
    "x": "K", "@": "AH", "@2": "AH", "@5": "AH", "@L": "L", "a#": "AH", "V": "AH", "a": "AE", "aa": "AE",
    "E": "EH", "e": "EH", "A:": "AA", "A": "AA", "0": "AA", "O:": "AO", "O": "AO", "3": "ER", "3:": "ER",
    "@r": "ER", "I": "IH", "I2": "IH", "I#": "IH", "i": "IY", "i:": "IY", "u:": "UW", "u": "UW", "U": "UH",
    "oU": "OW", "o@": "OW", "aI": "AY", "aU": "AW", "eI": "EY", "OI": "OY", "W": "W", "ju:": "UW", "n^": "N",
    "l/": "L", "r/": "R", "w#": "W", "z/": "Z", "s/": "S", "x/": "K", "dZ;": "JH", "tS;": "CH", "t2": "T",
    "d#": "D", "z#": "Z", "@-": "AH", "Uu": "UW", "aI3": "AY"}
ESPEAK_RHOTIC = {"e@": "CB", "I@": "BC", "i@": "BC", "U@": "EB", "A@": "DB", "O@": "EB", "aI@": "DB",
                 "aU@": "DF", "i@3": "BC", "eI@": "CB", "aI@3": "DB", "aU@r": "DF"}


def shapes_of_espeak(phoneme):
    p = "".join(c for c in phoneme if c not in "',%=")
    if not p or p.startswith("_"):
        return "X"
    if p in ESPEAK_RHOTIC:
        return ESPEAK_RHOTIC[p]
    if p in ESPEAK:
        return shapes_of_arpabet(ESPEAK[p])
    return "B"


def add_phoneme(segs, start, end, shapes):
    """A diphthong's two shapes each take half its duration."""
    if end <= start:
        return
    if len(shapes) == 1:
        segs.append((start, end, shapes))
    else:
        mid = 0.5 * (start + end)
        segs.append((start, mid, shapes[0]))
        segs.append((mid, end, shapes[1]))


# ---- the synthesisers ----


class EspeakEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("unique_identifier", ctypes.c_uint), ("text_position", ctypes.c_int),
                ("length", ctypes.c_int), ("audio_position", ctypes.c_int), ("sample", ctypes.c_int),
                ("user_data", ctypes.c_void_p), ("id", ctypes.c_char * 8)]


SYNTH_CALLBACK = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_short), ctypes.c_int,
                                  ctypes.POINTER(EspeakEvent))


class Espeak:
    """espeak-ng's library (libespeak-ng.so.1) or the older espeak's (libespeak.so.1): the same interface."""

    def __init__(self, library):
        self.lib = ctypes.CDLL(library)
        self.samples = []
        self.events = []
        # Synchronous output, default buffer, default data path, phoneme events on.
        self.rate = self.lib.espeak_Initialize(2, 0, None, 1)
        self.callback = SYNTH_CALLBACK(self._take)
        self.lib.espeak_SetSynthCallback(self.callback)

    def _take(self, wav, count, events):
        if wav and count > 0:
            self.samples.extend(wav[:count])
        i = 0
        while events[i].type != 0:
            if events[i].type == 7:  # a phoneme
                name = bytes(events[i].id).split(b"\0")[0].decode("latin-1")
                self.events.append((events[i].audio_position / 1000.0, name))
            i += 1
        return 0

    def speak(self, text, voice, wpm, pitch):
        self.samples, self.events = [], []
        self.lib.espeak_SetVoiceByName(voice.encode())
        self.lib.espeak_SetParameter(1, wpm, 0)
        self.lib.espeak_SetParameter(3, pitch, 0)
        data = text.encode() + b"\0"
        self.lib.espeak_Synth(data, len(data), 0, 1, 0, 0, None, None)
        self.lib.espeak_Synchronize()
        total = len(self.samples) / self.rate
        segs = []
        for i, (start, name) in enumerate(self.events):
            end = self.events[i + 1][0] if i + 1 < len(self.events) else total
            add_phoneme(segs, start, min(end, total), shapes_of_espeak(name))
        return self.rate, self.samples, segs


class CstWave(ctypes.Structure):
    _fields_ = [("type", ctypes.c_char_p), ("sample_rate", ctypes.c_int), ("num_samples", ctypes.c_int),
                ("num_channels", ctypes.c_int), ("samples", ctypes.POINTER(ctypes.c_short))]


class CstVoice(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("features", ctypes.c_void_p)]


class Flite:
    """flite's library with its voices; segment end times from the utterance's Segment relation."""

    def __init__(self):
        self.lib = ctypes.CDLL("libflite.so.1")
        self.lib.flite_init()
        self.lib.flite_synth_text.restype = ctypes.c_void_p
        self.lib.flite_synth_text.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        self.lib.utt_wave.restype = ctypes.POINTER(CstWave)
        self.lib.utt_wave.argtypes = [ctypes.c_void_p]
        self.lib.utt_relation.restype = ctypes.c_void_p
        self.lib.utt_relation.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.lib.relation_head.restype = ctypes.c_void_p
        self.lib.relation_head.argtypes = [ctypes.c_void_p]
        self.lib.item_next.restype = ctypes.c_void_p
        self.lib.item_next.argtypes = [ctypes.c_void_p]
        self.lib.item_feat_float.restype = ctypes.c_float
        self.lib.item_feat_float.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.lib.item_feat_string.restype = ctypes.c_char_p
        self.lib.item_feat_string.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.lib.delete_utterance.argtypes = [ctypes.c_void_p]
        self.lib.feat_set_float.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_float]
        self.lib.flite_get_param_float.restype = ctypes.c_float
        self.lib.flite_get_param_float.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_float]
        self.voices = {}

    def voice(self, name):
        if name not in self.voices:
            lib = ctypes.CDLL("libflite_cmu_us_%s.so.1" % name)
            register = getattr(lib, "register_cmu_us_%s" % name)
            register.restype = ctypes.POINTER(CstVoice)
            register.argtypes = [ctypes.c_char_p]
            voice = register(None)
            own = self.lib.flite_get_param_float(voice.contents.features, b"int_f0_target_mean",
                                                 ctypes.c_float(0.0))
            self.voices[name] = (lib, voice, own)
        return self.voices[name][1]

    def speak(self, text, name, stretch, pitch):
        voice = self.voice(name)
        self.lib.feat_set_float(voice.contents.features, b"duration_stretch", stretch)
        # The features stay with the voice between utterances: a pitch of 0 puts the voice's own back.
        own = self.voices[name][2]
        if pitch > 0 or own > 0:
            self.lib.feat_set_float(voice.contents.features, b"int_f0_target_mean",
                                    float(pitch if pitch > 0 else own))
        utt = self.lib.flite_synth_text(text.encode(), ctypes.cast(voice, ctypes.c_void_p))
        w = self.lib.utt_wave(utt).contents
        samples = w.samples[:w.num_samples]
        rate = w.sample_rate
        segs = []
        start = 0.0
        item = self.lib.relation_head(self.lib.utt_relation(utt, b"Segment"))
        while item:
            end = self.lib.item_feat_float(item, b"end")
            add_phoneme(segs, start, end, shapes_of_radio(self.lib.item_feat_string(item, b"name").decode()))
            start = end
            item = self.lib.item_next(item)
        self.lib.delete_utterance(utt)
        return rate, samples, segs


def festival_batch(jobs, tmp):
    """One festival run for the utterances of one voice: each saves its wave and prints its segments."""
    script = [";; lip-sync corpus"]
    for job in jobs:
        script.append("(voice_%s)" % job["voice"])
        script.append("(Parameter.set 'Duration_Stretch %s)" % job["rate"])
        if job["pitch"] > 0 and job["voice"].endswith("_diphone"):
            # The diphone voices' intonation aims at this mean f0 (Hz) instead of the voice's own.
            script.append("(set! int_lr_params '((target_f0_mean %d) (target_f0_std 14) (model_f0_mean 170)"
                          " (model_f0_std 34)))" % job["pitch"])
        text = job["text"].replace("\\", " ").replace('"', " ")
        script.append('(set! utt (utt.synth (Utterance Text "%s")))' % text)
        script.append('(utt.save.wave utt "%s" \'riff)' % job["raw"])
        script.append('(format t "UTT %s\\n")' % job["name"])
        script.append("(mapcar (lambda (s) (format t \"SEG %s %f\\n\" (item.name s) (item.feat s 'end)))"
                      " (utt.relation.items utt 'Segment))")
    path = os.path.join(tmp, "batch.scm")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(script) + "\n")
    out = subprocess.run(["festival", "--batch", path], check=True, capture_output=True, text=True).stdout
    segs = {}
    current = None
    start = 0.0
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 2 and fields[0] == "UTT":
            current = fields[1]
            segs[current] = []
            start = 0.0
        elif len(fields) == 3 and fields[0] == "SEG" and current:
            end = float(fields[2])
            add_phoneme(segs[current], start, end, shapes_of_radio(fields[1]))
            start = end
    return segs


# ---- files and augmentation ----


def write_wav(path, rate, samples):
    import array
    data = array.array("h", samples)
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def write_labels(path, segs):
    with open(path, "w", encoding="utf-8") as f:
        for start, end, shape in segs:
            f.write("%.5f %.5f %s\n" % (start, end, shape))


def rms_db(path):
    out = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("RMS lev dB"):
            return float(line.split()[3])
    raise RuntimeError("no level for " + path)


def sox(args):
    """sox in repeatable mode: its dither and its noise come out the same on every run."""
    subprocess.run(["sox", "-R", "-q"] + args, check=True)


def wav_rate_seconds(path):
    with wave.open(path, "rb") as w:
        return w.getframerate(), w.getnframes() / w.getframerate()


def add_noise(src, dst, snr, colour, rng, tmp):
    """Noise of one colour at `snr` dB below the speech's level. sox's noise is the same on every run, so
    each utterance takes its own stretch of a longer noise, at a seeded offset."""
    rate, seconds = wav_rate_seconds(src)
    offset = rng.uniform(0.0, 8.0)
    noise = os.path.join(tmp, "noise.wav")
    sox(["-n", "-r", str(rate), "-c", "1", "-b", "16", noise, "synth", "%.5f" % (seconds + offset), colour,
         "trim", "%.5f" % offset])
    scale = 10 ** ((rms_db(src) - snr - rms_db(noise)) / 20.0)
    sox(["-m", src, "-v", "%.6f" % scale, noise, dst, "trim", "0", "%.5f" % seconds])


def ffmpeg_round_trip(src, options, coded, dst):
    """Encodes `src` into `coded` with FFmpeg's `options` and decodes it again into a 16-bit WAV file."""
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", src] + options + ["-bitexact", coded],
                   check=True)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", coded, "-c:a", "pcm_s16le", "-bitexact",
                    "-fflags", "+bitexact", dst], check=True)


def scale_frequencies(src, dst, alpha):
    """Every frequency scaled by alpha at the same timing: resampling scales them, the tempo change gives the
    duration back."""
    sox([src, dst, "speed", "%.4f" % alpha, "tempo", "-s", "%.4f" % (1.0 / alpha)])


def read_samples(path):
    """The rate and the samples of a 16-bit mono WAV file."""
    import array
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return rate, [float(x) for x in data]


def levinson(r, order):
    """Levinson-Durbin on the autocorrelation r[0..order]: the prediction polynomial a[0..order] (a[0] = 1,
    x[n] + sum a[k] x[n-k] is the residual) and the residual's energy."""
    a = [1.0] + [0.0] * order
    err = r[0]
    for i in range(1, order + 1):
        if err <= 0.0:
            break
        acc = r[i] + sum(a[j] * r[i - j] for j in range(1, i))
        k = -acc / err
        a = [a[j] + k * a[i - j] if 0 < j < i else a[j] for j in range(order + 1)]
        a[i] = k
        err *= 1.0 - k * k
    return a, max(err, 0.0)


def vocode(src, dst, rng):
    """The speech rebuilt as a parametric synthesiser speaks: each 10 ms's spectral envelope (linear
    prediction) driven by pulses at a low, slowly wandering pitch where the frame is voiced and by noise
    where it is not, so that a voice of any pitch comes out as a male voice's buzz."""
    import math
    from operator import mul
    rate, x = read_samples(src)
    hop = rate // 100
    size = int(0.025 * rate)
    order = 2 + rate // 1000
    window = [0.5 - 0.5 * math.cos(2 * math.pi * (i + 0.5) / size) for i in range(size)]
    # Frame i's window is centred on the 10 ms it drives, so the envelope keeps the speech's timing.
    pad = (size - hop) // 2
    padded = [0.0] * pad + x + [0.0] * size
    frames = []
    peak = 1e-9
    for start in range(0, len(x), hop):
        f = [v * w for v, w in zip(padded[start:start + size], window)]
        r = [sum(map(mul, f, f[k:])) for k in range(order + 1)]
        r[0] *= 1.0 + 1e-6
        a, err = levinson(r, order)
        r1 = r[1] / r[0] if r[0] > 0 else 0.0
        frames.append((a, err / size, r1, r[0] / size))
        peak = max(peak, r[0] / size)
    f0 = rng.uniform(85.0, 135.0)
    drift = 0.0
    phase = 0.0
    out = [0.0] * len(x)
    hist = [0.0] * order
    for i, (a, power, r1, energy) in enumerate(frames):
        # Voiced: the frame's neighbouring samples alike (a low-pass spectrum) and the frame not silent.
        # The pitch wanders slowly about its draw and falls by 15% over the utterance, as a sentence's does.
        voiced = r1 > 0.55 and energy > peak * 1e-4
        drift = 0.9 * drift + rng.gauss(0.0, 0.012)
        pitch = f0 * math.exp(drift) * (1.0 - 0.15 * i / max(1, len(frames)))
        gain = math.sqrt(max(power, 0.0))
        coefs = a[1:]
        for n in range(i * hop, min(len(x), (i + 1) * hop)):
            if voiced:
                phase += pitch / rate
                # Pulses of the period's energy, with a little aspiration beside them.
                e = 0.0
                if phase >= 1.0:
                    phase -= 1.0
                    e = gain * math.sqrt(rate / pitch)
                e += 0.15 * gain * rng.gauss(0.0, 1.0)
            else:
                e = gain * rng.gauss(0.0, 1.0)
            y = e - sum(map(mul, coefs, hist))
            hist.insert(0, y)
            hist.pop()
            out[n] = y
    top = max(1.0, max(abs(v) for v in out))
    scale = min(1.0, 30000.0 / top)
    write_wav(dst, rate, [int(round(v * scale)) for v in out])


def codec(src, dst, kind, rng, tmp):
    """A band limit or a speech codec, decoded again to a WAV file (at the codec's own rate)."""
    if kind == "phone":
        sox([src, "-r", "8000", dst, "sinc", "300-3400"])
        return "phone"
    if kind == "lowpass":
        # Below the file's own band edge (flite's kal speaks at 8 kHz).
        edge = min(rng.choice([3000, 3500, 4000, 5000, 5500]), int(0.45 * wav_rate_seconds(src)[0]))
        sox([src, dst, "sinc", "-%d" % edge])
        return "lowpass%d" % edge
    if kind == "highpass":
        edge = rng.choice([150, 200, 250, 300, 400])
        sox([src, dst, "sinc", "%d" % edge])
        return "highpass%d" % edge
    if kind == "gsm":
        coded = os.path.join(tmp, "coded.gsm")
        sox([src, "-r", "8000", "-c", "1", coded, "sinc", "200-3400"])
        sox([coded, "-b", "16", dst])
        return "gsm"
    if kind == "ulaw":
        coded = os.path.join(tmp, "coded.ul")
        sox([src, "-r", "8000", "-c", "1", "-e", "u-law", "-t", "ul", coded, "sinc", "300-3400"])
        sox(["-r", "8000", "-c", "1", "-e", "u-law", "-t", "ul", coded, "-b", "16", "-e", "signed", dst])
        return "ulaw"
    if kind == "mp3":
        # MPEG-2 layer III at a low bit rate; LAME's encoder delay is recorded in the file and taken off
        # again by the decoder, so the timing holds.
        rate = rng.choice([8000, 16000])
        bits = rng.choice([8, 16, 24, 32]) if rate == 8000 else rng.choice([16, 24, 32])
        coded = os.path.join(tmp, "coded.mp3")
        ffmpeg_round_trip(src, ["-ac", "1", "-ar", str(rate), "-c:a", "libmp3lame", "-b:a", "%dk" % bits],
                          coded, dst)
        return "mp3-%dk" % bits
    if kind == "vocoder":
        decoded = os.path.join(tmp, "vocoded.wav")
        vocode(src, decoded, rng)
        without_delay(src, decoded, dst)
        return "vocoder"
    if kind in ("codec2", "speex"):
        # Low-rate vocoders: codec2 rebuilds the speech from a few sinusoidal and envelope parameters, as a
        # statistical synthesiser's vocoder does; Speex is a narrow-band CELP codec. Their delay is taken
        # off again where the decoded envelope agrees best with the input's.
        narrow = os.path.join(tmp, "narrow.wav")
        sox([src, "-r", "8000", "-c", "1", "-b", "16", narrow])
        if kind == "codec2":
            mode = rng.choice(["3200", "2400", "1600", "1300"])
            told = "codec2-" + mode
            coded = os.path.join(tmp, "coded.c2")
            options = ["-c:a", "libcodec2", "-mode", mode, "-f", "codec2"]
        else:
            quality = rng.randint(1, 6)
            told = "speex-q%d" % quality
            coded = os.path.join(tmp, "coded.spx")
            options = ["-c:a", "libspeex", "-q", str(quality), "-f", "ogg"]
        decoded = os.path.join(tmp, "decoded.wav")
        ffmpeg_round_trip(narrow, options, coded, decoded)
        without_delay(narrow, decoded, dst)
        return told
    raise ValueError(kind)


def envelope(path):
    """The mean magnitude of each millisecond of a 16-bit mono WAV file."""
    rate, data = read_samples(path)
    step = rate // 1000
    return [sum(map(abs, data[i:i + step])) / step for i in range(0, len(data) - step + 1, step)]


def without_delay(src, decoded, dst):
    """`decoded` written to `dst` with the delay it has against `src` taken off. The delay taken off at the
    start comes back as silence at the end: the length and the labels hold."""
    lag = codec_delay(src, decoded)
    seconds = wav_rate_seconds(src)[1]
    sox([decoded, dst, "trim", "%.4f" % lag, "pad", "0", "0.1", "trim", "0", "%.5f" % seconds])


def codec_delay(src, decoded):
    """The delay, in seconds (0-40 ms), at which the decoded speech's envelope agrees best with its source's."""
    a, b = envelope(src), envelope(decoded)

    def agreement(lag):
        return sum(x * y for x, y in zip(a, b[lag:]))
    return max(range(41), key=agreement) / 1000.0


CODECS = ["phone", "gsm", "ulaw", "mp3", "lowpass", "highpass"]
# What a plan's `codecs` line may name besides them.
KNOWN_CODECS = CODECS + ["codec2", "speex", "vocoder"]

# The share of augmented utterances whose vocal tract is made longer or shorter, and the range of the
# frequency scale (the plan's `vtlp`).
VTLP = {"low": 0.88, "high": 1.12, "share": 0.4}


def augment(src, dst, rng, tmp):
    """What voices, rooms, microphones and lines bring, each by a seeded draw: speed (0.85-1.15, timing with
    it), vocal-tract length (the spectrum scaled at the same timing), a band limit or a codec, reverberation,
    noise at 10-30 dB SNR, level and DC. Returns the description that corpus.lst records and the factor by
    which the utterance's times were stretched."""
    told = []
    stretch = 1.0
    current = src
    n = 0

    def step():
        nonlocal n
        n += 1
        return os.path.join(tmp, "step%d.wav" % n)

    if rng.random() < 0.6:
        factor = rng.uniform(0.85, 1.15)
        nxt = step()
        sox([current, nxt, "speed", "%.4f" % factor])
        stretch = 1.0 / factor
        current = nxt
        told.append("speed%.2f" % factor)
    if rng.random() < VTLP["share"]:
        alpha = rng.uniform(VTLP["low"], VTLP["high"])
        nxt = step()
        scale_frequencies(current, nxt, alpha)
        current = nxt
        told.append("vtl%.2f" % alpha)
    if rng.random() < 0.45:
        nxt = step()
        told.append(codec(current, nxt, rng.choice(CODECS), rng, tmp))
        current = nxt
    rate, seconds = wav_rate_seconds(current)
    if rng.random() < 0.5:
        reverb = rng.randint(10, 80)
        nxt = step()
        sox([current, nxt, "reverb", str(reverb), str(rng.randint(20, 80)), str(rng.randint(20, 100)), "100",
             "0", "%.1f" % rng.uniform(-6.0, 0.0), "trim", "0", "%.5f" % seconds])
        current = nxt
        told.append("reverb%d" % reverb)
    if rng.random() < 0.85:
        snr = rng.uniform(10.0, 30.0)
        colour = rng.choice(["whitenoise", "pinknoise", "brownnoise"])
        nxt = step()
        add_noise(current, nxt, snr, colour, rng, tmp)
        current = nxt
        told.append("%s%.0fdB" % (colour[:4], snr))
    gain = rng.uniform(-30.0, 0.0)
    effects = ["gain", "-l", "%.1f" % gain]
    told.append("gain%.0f" % gain)
    if rng.random() < 0.3:
        dc = rng.uniform(-0.05, 0.05)
        effects += ["dcshift", "%.4f" % dc]
        told.append("dc%+.2f" % dc)
    sox([current, "-b", "16", dst] + effects)
    return "+".join(told), stretch


def condition(src, dst, kind, rng, tmp):
    """The evaluation's conditions: clean at 16 kHz, the telephone band at 8 kHz, pink noise at 20 dB SNR."""
    clean = os.path.join(tmp, "clean16k.wav")
    sox([src, "-r", "16000", "-b", "16", clean])
    if kind == "clean":
        shutil.copyfile(clean, dst)
    elif kind == "phone":
        codec(clean, dst, "phone", rng, tmp)
    elif kind == "noise20":
        add_noise(clean, dst, 20.0, "pinknoise", rng, tmp)
    else:
        raise ValueError(kind)


# ---- the plan ----


def read_lines(path):
    with open(os.path.join(HERE, path), encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def read_plan(path):
    plan = {"voices": [], "eval_voices": [], "seed": 1, "train_per_text": 4, "heldout_per_voice": 10,
            "augmented": 0.75, "eval_per_engine": 0, "eval_conditions": ["clean"], "pitch_jitter": 0.0,
            "pitch_engines": ["espeak-ng", "espeak", "flite"],
            "vtlp": dict(VTLP)}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            key = fields[0]
            if key in ("train", "heldout", "eval"):
                # set, engine, voice, rate (words a minute, or a duration stretch), pitch (0: the voice's own),
                # and on request the scale of every frequency of the voice at the same timing (its vocal
                # tract made longer or shorter: a voice the engine has only one sex of given the other's)
                v = {"set": key, "engine": fields[1], "voice": fields[2], "rate": fields[3],
                     "pitch": int(fields[4])}
                if len(fields) > 5:
                    v["vtl"] = float(fields[5])
                plan["eval_voices" if key == "eval" else "voices"].append(v)
            elif key == "seed":
                plan["seed"] = int(fields[1])
            elif key == "train_per_text":
                plan["train_per_text"] = int(fields[1])
            elif key == "heldout_per_voice":
                plan["heldout_per_voice"] = int(fields[1])
            elif key == "augmented":
                plan["augmented"] = float(fields[1])
            elif key == "pitch_jitter":
                plan["pitch_jitter"] = float(fields[1])
                if len(fields) > 2:
                    plan["pitch_engines"] = fields[2:]
            elif key == "eval_per_engine":
                plan["eval_per_engine"] = int(fields[1])
            elif key == "eval_conditions":
                plan["eval_conditions"] = fields[1:]
            elif key == "codecs":
                plan["codecs"] = fields[1:]
            elif key == "vtlp":
                plan["vtlp"] = {"low": float(fields[1]), "high": float(fields[2]), "share": float(fields[3])}
            elif key in ("train_texts", "heldout_texts"):
                plan[key] = fields[1]
    return plan


def vtl_suffix(v):
    return "~%.2f" % v["vtl"] if "vtl" in v else ""


def voice_name(v):
    return "%s:%s@%s/%d%s" % (v["engine"], v["voice"], v["rate"], v["pitch"], vtl_suffix(v))


def make_jobs(plan):
    train_texts = read_lines(plan["train_texts"])
    heldout_texts = read_lines(plan["heldout_texts"])
    seen = set(t.lower() for t in train_texts)
    for t in heldout_texts:
        if t.lower() in seen:
            sys.exit("an evaluation text is also a training text: " + t)
    train = [v for v in plan["voices"] if v["set"] == "train"]
    heldout = [v for v in plan["voices"] if v["set"] == "heldout"]
    trained_voices = set((v["engine"], v["voice"].split("+")[0]) for v in train)
    for v in heldout:
        if (v["engine"], v["voice"].split("+")[0]) in trained_voices and "+" not in v["voice"]:
            sys.exit("an evaluation voice is also trained: " + voice_name(v))
    rng = random.Random(plan["seed"])
    jobs = []
    # Each training text is spoken by a few voices, taken in turn so that every voice gets its share.
    order = list(range(len(train)))
    rng.shuffle(order)
    turn = 0
    for t, text in enumerate(train_texts):
        for k in range(plan["train_per_text"]):
            v = train[order[turn % len(order)]]
            turn += 1
            job = dict(v, name="t%03d-%d" % (t, k), text=text, augment=rng.random() < plan["augmented"],
                       aseed=rng.randrange(1 << 30), cseed=rng.randrange(1 << 30))
            # The voice's pitch moves now and then, the formants staying where the voice has them: eSpeak's
            # pitch setting, flite's and festival's diphone voices' mean f0 (on the engines the plan names).
            if rng.random() < plan["pitch_jitter"] and job["engine"] in plan["pitch_engines"]:
                if job["engine"] in ("espeak-ng", "espeak"):
                    job["pitch"] = min(99, max(0, job["pitch"] + rng.randint(-25, 25)))
                elif job["engine"] == "flite" and job["voice"].startswith("kal"):
                    job["pitch"] = rng.randint(75, 170)
                elif job["engine"] == "festival" and job["voice"].endswith("_diphone"):
                    job["pitch"] = rng.randint(80, 160)
            jobs.append(job)
    # Each evaluation voice reads its own run of evaluation texts.
    per = plan["heldout_per_voice"]
    for i, v in enumerate(heldout):
        for k in range(per):
            text = heldout_texts[(i * per + k) % len(heldout_texts)]
            jobs.append(dict(v, name="h%02d-%02d" % (i, k), text=text, augment=False, aseed=0,
                             cseed=1000 * i + k + 1))
    # For scoring with whole engines left out of training: each engine's voices read evaluation texts, and
    # each utterance is given in every evaluation condition. The plan's `eval` lines name those voices (else
    # they are the engine's training and held-out voices); their draws are their own, so that the evaluation
    # speech stays the same whatever training speaks.
    per = plan["eval_per_engine"]
    rng = random.Random(plan["seed"] + 1)
    listed = plan["eval_voices"] or plan["voices"]
    engines = []
    for v in plan["voices"] + plan["eval_voices"]:
        if v["engine"] not in engines:
            engines.append(v["engine"])
    for e, name in enumerate(engines):
        voices = []
        for v in listed:
            if v["engine"] == name and voice_name(v) not in [voice_name(w) for w in voices]:
                voices.append(v)
        for k in range(per):
            v = voices[k % len(voices)]
            text = heldout_texts[(7 * e + 5 * k) % len(heldout_texts)]
            jobs.append(dict(v, set="eval", name="e%d-%02d" % (e, k), text=text, augment=False,
                             aseed=rng.randrange(1 << 30), cseed=50000 + 1000 * e + k,
                             conditions=plan["eval_conditions"]))
    return jobs


# ---- workers ----

LIBC = ctypes.CDLL(ctypes.util.find_library("c"))
_engines = {}


def engine(kind):
    if kind not in _engines:
        if kind == "espeak-ng":
            _engines[kind] = Espeak("libespeak-ng.so.1")
        elif kind == "espeak":
            _engines[kind] = Espeak("libespeak.so.1")
        elif kind == "flite":
            _engines[kind] = Flite()
    return _engines[kind]


def finish(job, out, raw, segs, tmp):
    """Writes the utterance's final WAV (augmented or as synthesised) with its labels, and its lines of
    corpus.lst; an evaluation utterance gets one file and line per condition."""
    lab = job["name"] + ".lab"
    if "vtl" in job:
        scaled = os.path.join(tmp, "vtl.wav")
        scale_frequencies(raw, scaled, job["vtl"])
        raw = scaled
    if job["set"] == "eval":
        write_labels(os.path.join(out, lab), segs)
        lines = []
        for cond in job["conditions"]:
            name = "%s-%s" % (job["name"], cond)
            condition(raw, os.path.join(out, name + ".wav"), cond, random.Random(job["aseed"]), tmp)
            lines.append("\t".join([name, "eval:%s:%s" % (job["engine"], cond), voice_name(job), name + ".wav",
                                    lab, cond]))
        return lines
    wav = os.path.join(out, job["name"] + ".wav")
    told = "clean"
    stretch = 1.0
    if job["augment"]:
        told, stretch = augment(raw, wav, random.Random(job["aseed"]), tmp)
    else:
        shutil.copyfile(raw, wav)
    write_labels(os.path.join(out, lab), [(a * stretch, b * stretch, shape) for a, b, shape in segs])
    return ["\t".join([job["name"], job["set"], voice_name(job), job["name"] + ".wav", lab, told])]


def run_group(args):
    """The jobs of one worker: a whole festival voice in one run, the other engines one by one."""
    jobs, out = args
    lines = []
    with tempfile.TemporaryDirectory(prefix="lipsync-corpus-") as tmp:
        os.chmod(tmp, 0o700)
        if jobs and jobs[0]["engine"] == "festival":
            for job in jobs:
                job["raw"] = os.path.join(tmp, job["name"] + ".raw.wav")
            segs = festival_batch(jobs, tmp)
            for job in jobs:
                lines += finish(job, out, job["raw"], segs[job["name"]], tmp)
            return lines
        for job in jobs:
            e = engine(job["engine"])
            # The synthesisers draw on the C library's random numbers (noise in the excitation): each
            # utterance starts them afresh.
            LIBC.srand(job["cseed"])
            if job["engine"] == "flite":
                rate, samples, segs = e.speak(job["text"], job["voice"], float(job["rate"]), job["pitch"])
            else:
                rate, samples, segs = e.speak(job["text"], job["voice"], int(job["rate"]), job["pitch"])
            raw = os.path.join(tmp, "raw.wav")
            write_wav(raw, rate, samples)
            lines += finish(job, out, raw, segs, tmp)
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("plan")
    parser.add_argument("out")
    parser.add_argument("--jobs", type=int, default=4)
    a = parser.parse_args()
    plan = read_plan(a.plan)
    VTLP.update(plan["vtlp"])
    if "codecs" in plan:
        unknown = set(plan["codecs"]) - set(KNOWN_CODECS)
        if unknown or not plan["codecs"]:
            sys.exit("codecs: not a codec: " + " ".join(sorted(unknown)) if unknown else "codecs: none named")
        CODECS[:] = plan["codecs"]
    os.makedirs(a.out, exist_ok=True)
    jobs = make_jobs(plan)
    # Groups of one voice, so that each festival run loads its voice once; the evaluation's utterances in
    # groups of their own, so that what training speaks does not change them.
    groups = {}
    for job in jobs:
        groups.setdefault("%s:%s@%s%s%s" % (job["engine"], job["voice"], job["rate"], vtl_suffix(job),
                                            " eval" if job["set"] == "eval" else ""), []).append(job)
    work = []
    for group in groups.values():
        step = 20
        for i in range(0, len(group), step):
            work.append((group[i:i + step], a.out))
    lines = []
    # eSpeak's output depends on what the same process spoke before: each group runs in a process of its own,
    # so that an utterance comes out the same whichever worker makes it and whatever it made before.
    with multiprocessing.Pool(a.jobs, maxtasksperchild=1) as pool:
        for done, part in enumerate(pool.imap(run_group, work)):
            lines += part
            print("corpus: %d/%d groups" % (done + 1, len(work)), file=sys.stderr)
    lines.sort()
    with open(os.path.join(a.out, "corpus.lst"), "w", encoding="utf-8") as f:
        f.write("# name, set, voice, WAV, labels, what was added\n")
        f.write("\n".join(lines) + "\n")
    print("corpus: %d utterances in %s" % (len(lines), a.out), file=sys.stderr)


if __name__ == "__main__":
    main()
