#!/usr/bin/env python3
"""Trains and scores the lip-sync recogniser with whole engines left out of training, beside PocketSphinx.

For each synthesiser of the corpus (espeak-ng, espeak, flite, festival) a fold folder gets a corpus list that
trains on the other engines only and holds out that engine's evaluation utterances (its voices reading
evaluation texts, in each evaluation condition: clean at 16 kHz, the telephone band at 8 kHz, pink noise at
20 dB SNR); the trainer is run on it as for the built-in data, and its answers on the held-out utterances, as
the program decodes them, are scored with PocketSphinx's all-phone recogniser's on the same audio (the
evaluation's own code and settings, evaluate.py). The folds are outside the tree, beside the corpus.

Usage: leave_one_out.py CORPUS-FOLDER OUT-FOLDER TRAINER MANIFEST [--jobs N] [--sphinx-jobs N]
       [--engines E...] [--cache FILE] [--no-sphinx] [--sphinx-only [--reverse]] [--no-train]
"""

import argparse
import concurrent.futures
import hashlib
import os
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import evaluate  # noqa: E402

CONDITIONS = ["clean", "phone", "noise20"]


def read_corpus(folder):
    lines = []
    with open(os.path.join(folder, "corpus.lst"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            lines.append(line.rstrip("\n").split("\t"))
    return lines


def engine_of(voice):
    return voice.split(":")[0]


def prepare(corpus, out, engine, lines):
    """The fold's corpus list: training utterances of the other engines, the engine's evaluation utterances
    as the held-out set (their voice field names the condition)."""
    fold = os.path.join(out, engine)
    os.makedirs(os.path.join(fold, "heldout"), exist_ok=True)
    rel = os.path.relpath(corpus, fold)
    kept = []
    for f in lines:
        name, kind, voice, wav, lab = f[:5]
        if kind == "train" and engine_of(voice) != engine:
            kept.append([name, "train", voice, os.path.join(rel, wav), os.path.join(rel, lab)] + f[5:])
        elif kind.startswith("eval:") and kind.split(":")[1] == engine:
            cond = kind.split(":")[2]
            kept.append([name, "heldout", "%s:%s" % (engine, cond), os.path.join(rel, wav),
                         os.path.join(rel, lab)] + f[5:])
    with open(os.path.join(fold, "corpus.lst"), "w", encoding="utf-8") as f:
        f.write("# name, set, voice, WAV, labels, what was added\n")
        f.writelines("\t".join(x) + "\n" for x in kept)
    return fold


def train(fold, trainer, manifest):
    with open(os.path.join(fold, "trainer.log"), "w", encoding="utf-8") as log:
        subprocess.run([trainer, manifest, fold, os.path.join(fold, "LipSyncData.cpp"),
                        os.path.join(fold, "heldout"), os.path.join(fold, "frames.txt")],
                       check=True, stderr=log, stdout=log)


def sources_of(fold):
    """The held-out utterances' own files, in the order the trainer numbered them."""
    names = []
    for f in read_corpus(fold):
        if f[1] == "heldout":
            names.append(os.path.normpath(os.path.join(fold, f[3])))
    return names


def sphinx_all(sources, cache_path, jobs, narrow=False):
    """PocketSphinx's shape of each 24 fps frame of each source file, and of a frame or two past its end,
    kept in the cache file by the audio's digest: its answers depend on the audio alone. With `narrow` it
    hears each file through 8 kHz, as the program does."""
    cache = {}
    if cache_path and os.path.exists(cache_path):
        with open(cache_path, encoding="utf-8") as f:
            cache = dict(line.split() for line in f if len(line.split()) == 2)
    with tempfile.TemporaryDirectory(prefix="lipsync-loo-") as tmp, \
            concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        if narrow:
            copies = []
            for i, source in enumerate(sources):
                copies.append(os.path.join(tmp, "8k-%d.wav" % i))
                subprocess.run(["sox", "-R", "-q", source, "-r", "8000", "-c", "1", "-b", "16", copies[-1]],
                               check=True)
            sources = copies
        keys = []
        for source in sources:
            with open(source, "rb") as f:
                keys.append(hashlib.sha256(f.read()).hexdigest())
        todo = [(k, s) for k, s in zip(keys, sources) if k not in cache]
        todo = list(dict(todo).items())
        futures = {}
        for i, (k, s) in enumerate(todo):
            with wave.open(s, "rb") as w:
                frames = int(w.getnframes() / w.getframerate() * 24.0) + 2
            # A folder of its own per utterance, where the file is brought to 16 kHz.
            sub = os.path.join(tmp, str(i))
            os.makedirs(sub)
            u = {"file": os.path.basename(s), "truth": "X" * frames}
            futures[pool.submit(evaluate.sphinx_one, s, u, sub)] = k
        for done, future in enumerate(concurrent.futures.as_completed(futures)):
            cache[futures[future]] = future.result()
            print("PocketSphinx: %d/%d" % (done + 1, len(futures)), file=sys.stderr)
            if cache_path and done % 10 == 9:
                with open(cache_path, "w", encoding="utf-8") as f:
                    f.writelines("%s %s\n" % item for item in sorted(cache.items()))
    if cache_path:
        with open(cache_path, "w", encoding="utf-8") as f:
            f.writelines("%s %s\n" % item for item in sorted(cache.items()))
    return [cache[k] for k in keys]


def read_frames(path):
    frames = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, _, shapes = line.partition(" ")
            frames[name] = shapes.strip()
    return frames


def shifted_truth(lab, frames, shift):
    segs = []
    with open(lab, encoding="utf-8") as f:
        for line in f:
            a, b, s = line.split()
            segs.append((float(a), float(b), s))
    out = []
    for k in range(frames):
        t = (k + 0.5) / 24.0 + shift
        shape = "X"
        for a, b, s in segs:
            if a <= t < b:
                shape = s
                break
        out.append(shape)
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus")
    parser.add_argument("out")
    parser.add_argument("trainer")
    parser.add_argument("manifest")
    parser.add_argument("--jobs", type=int, default=2, help="folds trained at once")
    parser.add_argument("--sphinx-jobs", type=int, default=2)
    parser.add_argument("--engines", nargs="*")
    parser.add_argument("--cache", metavar="FILE")
    parser.add_argument("--no-sphinx", action="store_true")
    parser.add_argument("--sphinx-narrow", action="store_true",
                        help="PocketSphinx hears the audio through 8 kHz, as the program does")
    parser.add_argument("--sphinx-only", action="store_true", help="run PocketSphinx on the evaluation audio")
    parser.add_argument("--reverse", action="store_true", help="with --sphinx-only: from the last file")
    parser.add_argument("--no-train", action="store_true", help="score folds trained before")
    a = parser.parse_args()
    corpus = os.path.abspath(a.corpus)
    lines = read_corpus(corpus)
    engines = a.engines or sorted(set(f[1].split(":")[1] for f in lines if f[1].startswith("eval:")))
    if a.sphinx_only:
        sources = [os.path.join(corpus, f[3]) for f in lines if f[1].startswith("eval:")]
        # Two runs may share the work, one from each end, each with its own cache file to merge.
        sphinx_all(sources[::-1] if a.reverse else sources, a.cache, a.sphinx_jobs, a.sphinx_narrow)
        return
    folds = {e: prepare(corpus, a.out, e, lines) for e in engines}
    if not a.no_train:
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            for e, future in [(e, pool.submit(train, folds[e], a.trainer, a.manifest)) for e in engines]:
                future.result()
                print("trained without %s" % e, file=sys.stderr)
    rows = []
    for e in engines:
        fold = folds[e]
        utterances = evaluate.read_truth(os.path.join(fold, "heldout"))
        sources = sources_of(fold)
        labs = [os.path.normpath(os.path.join(fold, f[4])) for f in read_corpus(fold) if f[1] == "heldout"]
        mine = read_frames(os.path.join(fold, "frames.txt"))
        theirs = None if a.no_sphinx else sphinx_all(sources, a.cache, a.sphinx_jobs, a.sphinx_narrow)
        for cond in CONDITIONS:
            s_ours, s_theirs = evaluate.Score(), evaluate.Score()
            shifts = {}
            for i, u in enumerate(utterances):
                if u["voice"] != "%s:%s" % (e, cond):
                    continue
                s_ours.add(u["truth"], mine[u["file"]])
                if theirs:
                    s_theirs.add(u["truth"], theirs[i][:len(u["truth"])])
                # Where ours agrees best: the truth sampled earlier or later than each frame's centre.
                for ms in range(-30, 35, 5):
                    t = shifted_truth(labs[i], len(u["truth"]), ms / 1000.0)
                    shifts[ms] = shifts.get(ms, 0) + sum(x == y for x, y in zip(t, mine[u["file"]]))
            if s_ours.frames:
                rows.append((e, cond, s_ours, s_theirs, max(shifts, key=shifts.get)))
    print("%-10s %-8s %6s  %-19s %-19s %s" % ("left out", "audio", "frames", "ours: exact ±1 rec",
                                              "PocketSphinx" + (" (8 kHz)" if a.sphinx_narrow else ""),
                                              "best truth shift (ms)"))
    for e, cond, o, t, shift in rows:
        fo = "%.3f %.3f %.3f" % o.figures()
        ft = "%.3f %.3f %.3f" % t.figures() if t.frames else "-"
        print("%-10s %-8s %6d  %-19s %-19s %+d" % (e, cond, o.frames, fo, ft, shift))
    for e, cond, o, t, _ in rows:
        goal = (0.65, 0.80, 0.60) if cond == "clean" else (0.58, 0.72, 0.52)
        of = o.figures()
        met = all(x >= g for x, g in zip(of, goal))
        ahead = t.frames and all(x > y for x, y in zip(of, t.figures()))
        print("%s %s: goals %s %s; ahead of PocketSphinx: %s" % (e, cond, goal, "met" if met else "missed",
                                                                "yes" if ahead else "no"))
        # Per shape: recall and the count of frames given against the truth's.
        recalls = ["%s %.2f (%d/%d)" % (evaluate.SHAPES[i], h / c if c else 0, h, c)
                   for i, (h, c) in enumerate(zip(o.hits, o.count))]
        print("  recall by shape: " + ", ".join(recalls))


if __name__ == "__main__":
    main()
