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
        self.voices = {}

    def voice(self, name):
        if name not in self.voices:
            lib = ctypes.CDLL("libflite_cmu_us_%s.so.1" % name)
            register = getattr(lib, "register_cmu_us_%s" % name)
            register.restype = ctypes.POINTER(CstVoice)
            register.argtypes = [ctypes.c_char_p]
            self.voices[name] = (lib, register(None))
        return self.voices[name][1]

    def speak(self, text, name, stretch, pitch):
        voice = self.voice(name)
        self.lib.feat_set_float(voice.contents.features, b"duration_stretch", stretch)
        if pitch > 0:
            self.lib.feat_set_float(voice.contents.features, b"int_f0_target_mean", float(pitch))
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


def augment(src, dst, rng, tmp):
    """What a microphone brings: level, reverberation, the telephone band, then noise at 20-40 dB SNR.
    Returns the description that corpus.lst records."""
    with wave.open(src, "rb") as w:
        rate, frames = w.getframerate(), w.getnframes()
    seconds = frames / rate
    effects = []
    told = []
    if rng.random() < 0.3:
        effects += ["sinc", "300-3400"]
        told.append("phone")
    if rng.random() < 0.5:
        reverb = rng.choice([10, 20, 30, 40])
        effects += ["reverb", str(reverb), "50", str(rng.choice([20, 40, 60]))]
        told.append("reverb%d" % reverb)
    gain = rng.uniform(-24.0, 0.0)
    effects += ["gain", "-l", "%.1f" % gain, "trim", "0", "%.5f" % seconds]
    told.append("gain%.0f" % gain)
    shaped = os.path.join(tmp, "shaped.wav")
    subprocess.run(["sox", "-R", "-q", src, shaped] + effects, check=True)
    snr = rng.uniform(20.0, 40.0)
    noise_db = rms_db(shaped) - snr
    noise = os.path.join(tmp, "noise.wav")
    colour = rng.choice(["whitenoise", "pinknoise", "brownnoise"])
    subprocess.run(["sox", "-R", "-q", "-n", "-r", str(rate), "-c", "1", "-b", "16", noise, "synth",
                    "%.5f" % seconds, colour], check=True)
    noise_level = rms_db(noise)
    subprocess.run(["sox", "-R", "-q", "-m", shaped, "-v", "%.6f" % (10 ** ((noise_db - noise_level) / 20.0)),
                    noise, dst, "trim", "0", "%.5f" % seconds], check=True)
    told.append("%s%.0fdB" % (colour[:4], snr))
    return "+".join(told)


# ---- the plan ----


def read_lines(path):
    with open(os.path.join(HERE, path), encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def read_plan(path):
    plan = {"voices": [], "seed": 1, "train_per_text": 4, "heldout_per_voice": 10, "augmented": 0.75}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            key = fields[0]
            if key in ("train", "heldout"):
                # set, engine, voice, rate (words a minute, or a duration stretch), pitch (0: the voice's own)
                plan["voices"].append({"set": key, "engine": fields[1], "voice": fields[2],
                                       "rate": fields[3], "pitch": int(fields[4])})
            elif key == "seed":
                plan["seed"] = int(fields[1])
            elif key == "train_per_text":
                plan["train_per_text"] = int(fields[1])
            elif key == "heldout_per_voice":
                plan["heldout_per_voice"] = int(fields[1])
            elif key == "augmented":
                plan["augmented"] = float(fields[1])
            elif key in ("train_texts", "heldout_texts"):
                plan[key] = fields[1]
    return plan


def voice_name(v):
    return "%s:%s@%s/%d" % (v["engine"], v["voice"], v["rate"], v["pitch"])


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
            jobs.append(dict(v, name="t%03d-%d" % (t, k), text=text, augment=rng.random() < plan["augmented"],
                             aseed=rng.randrange(1 << 30), cseed=rng.randrange(1 << 30)))
    # Each evaluation voice reads its own run of evaluation texts.
    per = plan["heldout_per_voice"]
    for i, v in enumerate(heldout):
        for k in range(per):
            text = heldout_texts[(i * per + k) % len(heldout_texts)]
            jobs.append(dict(v, name="h%02d-%02d" % (i, k), text=text, augment=False, aseed=0,
                             cseed=1000 * i + k + 1))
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


def finish(job, out, raw, tmp):
    """Writes the utterance's final WAV (augmented or as synthesised) and its line of corpus.lst."""
    wav = os.path.join(out, job["name"] + ".wav")
    told = "clean"
    if job["augment"]:
        told = augment(raw, wav, random.Random(job["aseed"]), tmp)
    else:
        shutil.copyfile(raw, wav)
    return "\t".join([job["name"], job["set"], voice_name(job), job["name"] + ".wav", job["name"] + ".lab",
                      told])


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
                write_labels(os.path.join(out, job["name"] + ".lab"), segs[job["name"]])
                lines.append(finish(job, out, job["raw"], tmp))
            return lines
        for job in jobs:
            e = engine(job["engine"])
            # The synthesisers draw on the C library's random numbers (noise in the excitation): each
            # utterance starts them afresh, so that it comes out the same whichever worker makes it.
            LIBC.srand(job["cseed"])
            if job["engine"] == "flite":
                rate, samples, segs = e.speak(job["text"], job["voice"], float(job["rate"]), job["pitch"])
            else:
                rate, samples, segs = e.speak(job["text"], job["voice"], int(job["rate"]), job["pitch"])
            raw = os.path.join(tmp, "raw.wav")
            write_wav(raw, rate, samples)
            write_labels(os.path.join(out, job["name"] + ".lab"), segs)
            lines.append(finish(job, out, raw, tmp))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("plan")
    parser.add_argument("out")
    parser.add_argument("--jobs", type=int, default=4)
    a = parser.parse_args()
    plan = read_plan(a.plan)
    os.makedirs(a.out, exist_ok=True)
    jobs = make_jobs(plan)
    # Groups of one voice, so that each festival run loads its voice once.
    groups = {}
    for job in jobs:
        groups.setdefault(voice_name(job), []).append(job)
    work = []
    for group in groups.values():
        step = 20
        for i in range(0, len(group), step):
            work.append((group[i:i + step], a.out))
    lines = []
    with multiprocessing.Pool(a.jobs) as pool:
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
