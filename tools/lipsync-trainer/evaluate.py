#!/usr/bin/env python3
"""Scores the lip-sync recogniser and PocketSphinx's all-phone recogniser the same way on held-out speech.

The held-out folder is the one the trainer writes (tests/LipSyncLib/data/heldout): 8 kHz WAV files and
truth.txt, one line per file with the true mouth shape of each frame at 24 frames a second and the voice.
Ours is run through LipSyncFrames, which writes the frames as the program writes them into a sound cell.
PocketSphinx (Debian's pocketsphinx and pocketsphinx-en-us, run as a program, never linked) gets the same
audio at 16 kHz (or, with --wideband, the synthesisers' own wide-band audio of the same utterances); its phones become shapes by the program's one table (ArpabetShapes.h), diphthongs in two
halves, and each frame takes the shape at its centre. Both are scored by exact agreement, agreement within one
frame and the mean recall of the shapes, for every held-out voice and for all of them.

Usage: evaluate.py HELDOUT-FOLDER LIPSYNCFRAMES [--jobs N] [--wideband CORPUS-FOLDER] [--cache FILE]
"""

import argparse
import concurrent.futures
import hashlib
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SHAPES = "ABCDEFGX"
SPHINX = "pocketsphinx_continuous"
MODEL = "/usr/share/pocketsphinx/model/en-us"


def read_arpabet_table():
    with open(os.path.join(HERE, "ArpabetShapes.h"), encoding="utf-8") as f:
        return dict(re.findall(r'\{"([A-Z#]+)",\s*"([A-GX]+)"\}', f.read()))


ARPABET = read_arpabet_table()


def shapes_of_arpabet(phone):
    return ARPABET.get(phone.upper().rstrip("0123456789"), "X")


def read_truth(folder):
    utterances = []
    with open(os.path.join(folder, "truth.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            voice = fields[2] if len(fields) > 2 else "?"
            utterances.append({"file": fields[0], "truth": fields[1], "voice": voice})
    return utterances


def ours(folder, utterances, program):
    out = subprocess.run([program] + [os.path.join(folder, u["file"]) for u in utterances], check=True,
                         capture_output=True, text=True).stdout
    codes = {}
    for line in out.splitlines():
        path, _, shapes = line.partition(" ")
        codes[os.path.basename(path)] = shapes.strip()
    return [codes[u["file"]] for u in utterances]


def sphinx_segments(output, seconds):
    """The "-time yes" lines (PHONE start end score, in seconds); anything else is passed over."""
    segs = []
    for line in output.splitlines():
        f = line.split()
        if len(f) != 4 or len(f[0]) > 16:
            continue
        try:
            start, end = float(f[1]), float(f[2])
            float(f[3])
        except ValueError:
            continue
        if not (start >= 0) or not (end >= start) or end > seconds + 1.0:
            continue
        shapes = shapes_of_arpabet(f[0])
        stop = end + 0.01  # the end names the phone's last 10 ms frame
        if len(shapes) == 1:
            segs.append((start, stop, shapes))
        else:
            mid = 0.5 * (start + stop)
            segs += [(start, mid, shapes[0]), (mid, stop, shapes[1])]
    return segs


def shapes_at_frames(segs, frames):
    out = []
    for k in range(frames):
        t = (k + 0.5) / 24.0
        shape = "X"
        for start, end, s in segs:
            if start <= t < end:
                shape = s
        out.append(shape)
    return "".join(out)


def sphinx_one(source, u, tmp):
    """PocketSphinx on one utterance: `source` is its audio, the held-out 8 kHz file or the synthesiser's
    own wide-band file, brought to the 16 kHz its model wants."""
    wide = os.path.join(tmp, u["file"])
    subprocess.run(["sox", "-R", "-q", source, "-r", "16000", "-c", "1", "-b", "16", wide], check=True)
    seconds = len(u["truth"]) / 24.0 + 0.05
    # All-phone recognition with the model's own beams and the phone language model weighed as its makers
    # advise (the best of the settings tried here); dither keeps the bands above 4 kHz, empty in speech taken
    # at 8 kHz, off the log floor.
    out = subprocess.run([SPHINX, "-infile", wide, "-hmm", MODEL + "/en-us", "-allphone",
                          MODEL + "/en-us-phone.lm.bin", "-backtrace", "yes", "-lw", "2.0", "-time", "yes",
                          "-dither", "yes"],
                         check=True, capture_output=True, text=True).stdout
    return shapes_at_frames(sphinx_segments(out, seconds), len(u["truth"]))


def wideband_sources(corpus, utterances):
    """The synthesiser's own files of the held-out utterances, in the order the trainer numbered them."""
    names = []
    with open(os.path.join(corpus, "corpus.lst"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 5 and fields[1] == "heldout":
                names.append(os.path.join(corpus, fields[3]))
    if len(names) != len(utterances):
        sys.exit("the corpus holds %d held-out utterances, the held-out folder %d" % (len(names), len(utterances)))
    return names


class Score:
    def __init__(self):
        self.frames = self.exact = self.near = 0
        self.count = [0] * 8
        self.hits = [0] * 8

    def add(self, truth, guess):
        for k, t in enumerate(truth):
            g = guess[k] if k < len(guess) else "X"
            self.frames += 1
            self.count[SHAPES.index(t)] += 1
            if g == t:
                self.exact += 1
                self.hits[SHAPES.index(t)] += 1
            if g == t or (k > 0 and g == truth[k - 1]) or (k + 1 < len(truth) and g == truth[k + 1]):
                self.near += 1

    def figures(self):
        recalls = [h / c for h, c in zip(self.hits, self.count) if c]
        return (self.exact / self.frames, self.near / self.frames, sum(recalls) / len(recalls))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("heldout")
    parser.add_argument("frames")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--no-sphinx", action="store_true", help="score ours only")
    parser.add_argument("--cache", metavar="FILE", help="keep PocketSphinx's answers in this file between runs")
    parser.add_argument("--wideband", metavar="CORPUS",
                        help="give PocketSphinx the synthesisers' own wide-band audio from this corpus folder")
    a = parser.parse_args()
    utterances = read_truth(a.heldout)
    mine = ours(a.heldout, utterances, a.frames)
    theirs = [None] * len(utterances)
    sources = [os.path.join(a.heldout, u["file"]) for u in utterances]
    if a.wideband:
        sources = wideband_sources(a.wideband, utterances)
    if not a.no_sphinx:
        # PocketSphinx's answers depend on the audio alone: they may be kept between runs, by its digest.
        cache = {}
        if a.cache and os.path.exists(a.cache):
            with open(a.cache, encoding="utf-8") as f:
                cache = dict(line.split() for line in f if len(line.split()) == 2)
        keys = []
        for i, u in enumerate(utterances):
            with open(sources[i], "rb") as f:
                keys.append(hashlib.sha256(f.read() + u["truth"].encode()).hexdigest())
        with tempfile.TemporaryDirectory(prefix="lipsync-eval-") as tmp, \
                concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            futures = {pool.submit(sphinx_one, sources[i], u, tmp): i for i, u in enumerate(utterances)
                       if keys[i] not in cache}
            for future in concurrent.futures.as_completed(futures):
                cache[keys[futures[future]]] = future.result()
        theirs = [cache[k] for k in keys]
        if a.cache:
            with open(a.cache, "w", encoding="utf-8") as f:
                f.writelines("%s %s\n" % item for item in sorted(cache.items()))
    voices = []
    for u in utterances:
        if u["voice"] not in voices:
            voices.append(u["voice"])
    rows = []
    total_ours, total_theirs = Score(), Score()
    for voice in voices + ["all"]:
        s_ours, s_theirs = Score(), Score()
        for i, u in enumerate(utterances):
            if voice == "all" or u["voice"] == voice:
                s_ours.add(u["truth"], mine[i])
                if theirs[i] is not None:
                    s_theirs.add(u["truth"], theirs[i])
        if voice == "all":
            total_ours, total_theirs = s_ours, s_theirs
        rows.append((voice, s_ours, s_theirs))
    print("%-36s %6s  %-23s %-23s" % ("voice", "frames", "ours: exact ±1 recall", "PocketSphinx"))
    for voice, s_ours, s_theirs in rows:
        o = "%.3f %.3f %.3f" % s_ours.figures()
        t = "%.3f %.3f %.3f" % s_theirs.figures() if s_theirs.frames else "-"
        print("%-36s %6d  %-23s %-23s" % (voice, s_ours.frames, o, t))
    if total_theirs.frames:
        o, t = total_ours.figures(), total_theirs.figures()
        ahead = all(x > y for x, y in zip(o, t))
        goals = o[0] >= 0.65 and o[1] >= 0.80 and o[2] >= 0.60
        print("ours ahead of PocketSphinx on all three: %s; goals (0.65, 0.80, 0.60) reached: %s"
              % ("yes" if ahead else "no", "yes" if goals else "no"))


if __name__ == "__main__":
    sys.exit(main())
