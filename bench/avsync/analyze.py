#!/usr/bin/env python3
"""Pairs each marker's picture on the stage with its sound at the output.

    analyze.py MODE FOLDER

FOLDER holds sound.txt (monitorrecord: per millisecond its monotonic time in
ns, RMS and zero crossings), pixels.txt (pixelreader: the time of each change
and the luma of the stage's left and right half) and load.txt (the wall-clock
time and the load averages every 5 s); in mode hidden also hidden.txt (the
wall-clock times the stage window was taken off the screen and put back);
in the loop modes app.log, the program's output, for its reloads and rests,
and clicks.txt, the wall-clock time the clip was opened.
An offset is the sound's onset minus the picture's, in ms: below zero the
sound leads. Modes hidden, stills and the seam modes are the loop's, with
more to tell; a seam clip's marker in the sound is the pitch change of its
steady tone. A loop mode's figures span the whole run, from the clip's first
picture to the recording's end, so that a picture that stops for good counts."""
import bisect
import collections
import re
import statistics
import sys

SYNC_LOW, SYNC_HIGH = -45, 80     # what the audience does not notice
WHITE, DARK = 200, 100            # the marker's luma, on and off
BEEP_RMS = 0.3                    # the beep is loud, the bed under it quiet
SILENT_RMS = 0.02
HIGH_CROSSINGS = 12               # per 5 ms: the 2 kHz tone (400 Hz gives 4)
# The seam clips (clips.sh): the picture's length and the track's, in s.
SEAMS = {"seam": (1.6, 76800 / 48000), "seamlong": (1.6, 82 * 1024 / 48000),
         "seamshort": (1.6, 68 * 1024 / 48000), "seamaac": (1.52, 72960 / 48000)}
LOOPS = ("loop", "hidden", "hiddenstart", "stills") + tuple(SEAMS)
HIDDEN = ("hidden", "hiddenstart", "hiddenplain")
PASS = 1.52                       # the looping clip's length, in s
NEAR = 0.05                       # a silence this near a pass's start marker is the loop point's
STILL = 1.0                       # a picture standing longer than this, in s, is a still
REST = "cannot be played, and rests"
RELOAD = "loaded again"
COPY_FAILED = "could not be copied"


def read_timed(path):
    """The clock pair of the header (wall, monotonic) and the numeric rows."""
    clocks, rows = None, []
    for line in open(path):
        if line.startswith("# clocks"):
            clocks = [int(v) for v in line.split()[2:4]]
        elif line.startswith("#"):
            print("pixel reader:", line[2:].strip())
        elif line.strip():
            rows.append([float(v) for v in line.split()])
    return clocks, rows


class Load:
    """The 1-minute load average over a span of monotonic time."""

    def __init__(self, path, clocks):
        offset = wall_minus_mono(clocks)
        self.samples = []
        for line in open(path):
            wall, one, five, _ = line.replace(",", ".").split()
            self.samples.append((float(wall) - offset, float(one), float(five)))

    def between(self, start, end):
        inside = [s for s in self.samples if start - 5 <= s[0] <= end + 5] or self.samples
        ones = [s[1] for s in inside]
        return "load %.1f–%.1f" % (min(ones), max(ones))


def wall_minus_mono(clocks):
    return (clocks[0] - clocks[1]) / 1e9


def hidden_spans(path, clocks):
    """(taken off, put back) in monotonic s, from hidden.txt."""
    spans, off = [], None
    offset = wall_minus_mono(clocks)
    for line in open(path):
        wall, what = line.replace(",", ".").split()
        t = float(wall) - offset
        if what == "hidden":
            off = t
        elif what == "shown" and off is not None:
            spans.append((off, t))
            off = None
    return spans


def clip_times(path, clocks):
    """When a clip was put on the hidden stage, in monotonic s."""
    offset = wall_minus_mono(clocks)
    return [float(wall) - offset for wall, what in (line.replace(",", ".").split() for line in open(path))
            if what == "clip"]


def in_spans(t, spans):
    return any(a <= t <= b for a, b in spans)


def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p))]


def summary(offsets):
    if not offsets:
        return "no pairs"
    within = sum(SYNC_LOW <= o <= SYNC_HIGH for o in offsets)
    return ("n %d: median %+.0f ms, p10 %+.0f, p90 %+.0f, min %+.0f, max %+.0f; within %d..%+d ms: %d (%.0f %%); "
            "sound first in %d" % (len(offsets), statistics.median(offsets), pct(offsets, 0.1), pct(offsets, 0.9),
                                   min(offsets), max(offsets), SYNC_LOW, SYNC_HIGH, within,
                                   100 * within / len(offsets), sum(o < 0 for o in offsets)))


def onsets(times, present, quiet):
    """Times where `present` turns true after at least `quiet` s without it."""
    found, last = [], None
    for t, on in zip(times, present):
        if on:
            if last is None or t - last >= quiet:
                found.append(t)
            last = t
    return found


def pair(pictures, sounds, window):
    """(picture, offset in ms) for each picture with a sound within `window` s."""
    pairs = []
    for p in pictures:
        near = min(sounds, key=lambda s: abs(s - p), default=None)
        if near is not None and abs(near - p) <= window:
            pairs.append((p, (near - p) * 1000))
    return pairs


def plain_pairs(ptimes, left, right, stimes, rms, sounds):
    """(picture, offset in ms) for the plain clip's markers, each paired with
    the beep of the same number in the same playing, so that a picture far
    behind its sound is not paired with a later beep. A marker's number shows
    in the right half's grey (clips.sh: 40 + frame * 37 mod 180, a marker
    every 38 frames); a playing begins where the black still gives way to
    the clip, and in the sound with the first beep after silence."""
    greys = [40 + (38 * k * 37) % 180 for k in range(10)]
    starts = [ptimes[i] for i in range(1, len(ptimes)) if right[i - 1] < 20 <= right[i]]
    silent = [t for t, v in zip(stimes, rms) if v <= SILENT_RMS]
    beeps, opening, number = {}, None, 0
    for s in sounds:
        quiet = sum(1 for t in silent_between(silent, s - 0.3, s)) >= 250
        opening, number = (s, 0) if quiet or opening is None else (opening, number + 1)
        beeps[(opening, number)] = s
    openings = sorted({o for o, _ in beeps})
    pairs = []
    for i in range(1, len(ptimes)):
        if not (left[i] > WHITE and left[i - 1] < DARK):
            continue
        p = ptimes[i]
        start = max((t for t in starts if t <= p), default=None)
        sound_start = min(openings, key=lambda o: abs(o - start), default=None) if start is not None else None
        if sound_start is None or abs(sound_start - start) > 1.5:
            continue
        k = min(range(len(greys)), key=lambda n: abs(greys[n] - right[i]))
        if (sound_start, k) in beeps:
            pairs.append((p, (beeps[(sound_start, k)] - p) * 1000))
    return pairs


def silent_between(silent, start, end):
    lo = bisect.bisect_left(silent, start)
    return silent[lo:bisect.bisect_left(silent, end)]


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    clocks, pixels = read_timed(folder + "/pixels.txt")
    _, sound = read_timed(folder + "/sound.txt")
    load = Load(folder + "/load.txt", clocks)
    if not pixels or not sound:
        sys.exit("nothing recorded")
    ptimes = [r[0] / 1e9 for r in pixels]
    left = [r[1] for r in pixels]
    right = [r[2] for r in pixels]
    stimes = [r[0] / 1e9 for r in sound]
    rms = [r[1] for r in sound]

    if mode == "steps":
        # B's first picture: the left half from A's grey to white.
        pictures = [ptimes[i] for i in range(1, len(pixels)) if left[i] > WHITE and 60 < left[i - 1] < 140]
        window = 1.0
    else:
        pictures = [ptimes[i] for i in range(1, len(pixels)) if left[i] > WHITE and left[i - 1] < DARK]
        # An opening: before the marker the stage showed the black still (or nothing yet).
        opening = {ptimes[i] for i in range(1, len(pixels)) if left[i] > WHITE and left[i - 1] < DARK and right[i - 1] < 20}
        # A seam clip's offsets may run far in either direction (its sound and
        # picture of unequal lengths), so that each picture is paired with the
        # nearest pass's sound, however far.
        window = SEAMS[mode][1] / 2 if mode in SEAMS else 0.7 if mode in LOOPS else 1.0
    crossings = [r[2] for r in sound]
    if mode == "steps" or mode in SEAMS:
        high = [sum(crossings[i:i + 5]) >= HIGH_CROSSINGS and rms[i] > SILENT_RMS for i in range(len(sound))]
        sounds = onsets(stimes, high, 0.2)
    else:
        sounds = onsets(stimes, [v > BEEP_RMS for v in rms], 0.1)
    if mode in HIDDEN:
        # (A clip that does not loop may have ended before the stage shows again.)
        for put in clip_times(folder + "/hidden.txt", clocks):
            first = next((s for s in sounds if s >= put), None)
            heard = [s for s in sounds if put <= s <= put + 20]
            print("clip put on the hidden stage: first beep %s, %d beeps in the 20 s hidden"
                  % ("none" if first is None else "%.0f ms after the click" % (1000 * (first - put)), len(heard)))
    if not pictures:
        if mode in LOOPS:
            log_counts(folder + "/app.log", load.between(stimes[0], stimes[-1]))
        sys.exit("no marker seen on the stage")
    # (The pixel reader writes changes only: a loop's run ends with the
    # recording, which the pixel reader's ended with.)
    start, end = pictures[0], max(ptimes[-1], stimes[-1]) if mode in LOOPS else ptimes[-1]
    everywhere = load.between(start, end)
    print("%s: %d markers in the pictures, %d in the sound, over %.0f s (%s)"
          % (mode, len(pictures), len(sounds), end - start, everywhere))
    pairs = pair(pictures, sounds, window)
    print("unpaired pictures (no sound within %.0f ms): %d" % (window * 1000, len(pictures) - len(pairs)))

    if mode in ("cuts", "steps"):
        name = "cut to the clip" if mode == "cuts" else "step to B"
        if mode == "cuts":
            pairs = [(p, o) for p, o in pairs if p in opening]
        print("%s, sound minus first picture: %s (%s)" % (name, summary([o for _, o in pairs]), everywhere))
        print("each: " + " ".join("%+.0f" % o for _, o in pairs))
        if mode == "steps":
            ends = a_tone_ends(pictures, stimes, rms, crossings)
            print("A's tone, its end minus B's first picture: %s (%s)" % (summary(ends), everywhere))
            print("each: " + " ".join("%+.0f" % o for o in ends))
        return

    if mode == "plain":
        cuts = [(p, o) for p, o in pairs if p in opening]
        pairs = [(p, o) for p, o in plain_pairs(ptimes, left, right, stimes, rms, sounds) if p not in opening]
        print("openings, sound minus first picture: %s (%s)" % (summary([o for _, o in cuts]), everywhere))
    else:
        # The stage's first seconds are its opening, not the loop.
        pairs = [(p, o) for p, o in pairs if p >= start + 3]
        if mode in HIDDEN:
            spans = hidden_spans(folder + "/hidden.txt", clocks)
            hidden_report(spans, pictures, sounds, pairs, load)
            pairs = [(p, o) for p, o in pairs if not in_spans(p, spans)]
    print("per pass, sound minus picture: %s (%s)" % (summary([o for _, o in pairs]), everywhere))
    minute = start
    while minute < end:
        inside = [o for p, o in pairs if minute <= p < minute + 60]
        if inside:
            print("  minute %d: %s (%s)" % ((minute - start) // 60 + 1, summary(inside),
                                             load.between(minute, minute + 60)))
        minute += 60
    print("first passes: " + " ".join("%+.0f" % o for _, o in pairs[:24]))
    if mode not in LOOPS:
        return
    shown_spans = hidden_spans(folder + "/hidden.txt", clocks) if mode in HIDDEN else []

    since = start + 3
    clip = SEAMS[mode][1] if mode in SEAMS else PASS
    passes = [b - a for a, b in zip(pictures, pictures[1:]) if a >= since and b - a < 2.5]
    if passes:
        print("picture's pass: median %.0f ms, p10 %.0f, p90 %.0f (the clip: %.0f ms); %d passes, %.0f expected (%s)"
              % (1000 * statistics.median(passes), 1000 * pct(passes, 0.1), 1000 * pct(passes, 0.9), 1000 * clip,
                 len([p for p in pictures if p >= since]), (end - since) / clip, everywhere))
    stills = standing(ptimes, right, start, end, shown_spans, folder + "/clicks.txt", clocks, everywhere)
    heard = [v for t, v in zip(stimes, rms) if since <= t <= end and not in_spans(t, shown_spans)]
    quiet = [t for t, v in zip(stimes, rms)
             if since <= t <= end and v <= SILENT_RMS and not in_spans(t, shown_spans)]
    heard_pct = 100 * sum(v > SILENT_RMS for v in heard) / max(1, len(heard))
    if mode in SEAMS:
        in_step = seam_passes(pairs, [p for p in pictures if p >= since], clip, everywhere)
        at_points = seam_holes(silences(quiet, 0.0035), [s for s in sounds if s >= since], heard_pct, everywhere)
    else:
        lengths = [ms for _, ms in silences(quiet, 0.029)]
        restarts = len([p for p in pictures if p >= since and not in_spans(p, shown_spans)])
        print("sound heard %.1f %% of the time; holes of 30 ms or more: %d, of 50 ms or more: %d, at %d restarts, "
              "longest %.0f ms (%s)"
              % (heard_pct, len(lengths), sum(h >= 50 for h in lengths), restarts, max(lengths, default=0), everywhere))
    told = log_counts(folder + "/app.log", everywhere)
    if mode in SEAMS:
        print("summary %s: within %s; at loop points 5/10/30 ms or more %s; elsewhere %s; stills over 1 s %d; "
              "rests %d; reloads %d; copies failed %d (%s)"
              % (mode, in_step, at_points[0], at_points[1], len(stills), told[REST], told[RELOAD],
                 told[COPY_FAILED], everywhere))
    elif mode == "stills":
        print("summary %s: stills over 1 s %d; rests %d; reloads %d; copies failed %d (%s)"
              % (mode, len(stills), told[REST], told[RELOAD], told[COPY_FAILED], everywhere))


def standing(ptimes, right, first, end, hidden, clicks_path, clocks, everywhere):
    """The pictures that stood still over STILL, from the clip's first
    picture (its first marker, at `first`) to the run's end, the last
    picture's stand to the end included; a stage taken off the screen stands
    still by design and is not counted. Returns the stills, (ms, from when)."""
    changes = [ptimes[i] for i in range(1, len(ptimes))
               if ptimes[i] >= first and right[i] != right[i - 1] and not in_spans(ptimes[i], hidden)]
    try:
        clicked = clip_times(clicks_path, clocks)[0]
        print("the clip's first picture %.0f ms after the click" % (1000 * (first - clicked)))
    except (OSError, IndexError):
        pass
    stood = [((b - a) * 1000, a) for a, b in zip(changes, changes[1:] + [end])
             if not any(a <= y and x <= b for x, y in hidden)]
    print("pictures: %.1f a second (the clip has 25); standing over 60 ms: %d, longest %.0f ms (%s)"
          % (len(changes) / (end - first), sum(ms > 60 for ms, _ in stood), max(ms for ms, _ in stood), everywhere))
    stills = [(ms, a) for ms, a in stood if ms > 1000 * STILL]
    print("stills over 1 s, from the first picture to the run's end: %d%s (%s)" % (len(stills), "".join(
        ", %.0f ms at +%.0f s" % (ms, a - first) for ms, a in stills[:10]), everywhere))
    last_ms, last = stood[-1]
    if last_ms > 1000 * STILL:
        print("the picture stood still for the run's last %.1f s, from +%.0f s" % (last_ms / 1000, last - first))
    return stills


def seam_passes(pairs, pictures, clip, everywhere):
    """How many of the passes (their first pictures) had their sound's
    marker within SYNC_LOW … SYNC_HIGH: a pass without a sound counts as out
    of step. Returns it as text for the summary."""
    within = sum(SYNC_LOW <= o <= SYNC_HIGH for _, o in pairs)
    offsets = [o for _, o in pairs]
    text = "%d of %d (%.0f %%), median %s" % (within, len(pictures), 100 * within / max(1, len(pictures)),
                                               "%+.0f ms" % statistics.median(offsets) if offsets else "none")
    print("passes in step (within %d..%+d ms, each pass's first picture against the nearest pass's sound, "
          "folded into ±%.0f ms): %s (%s)" % (SYNC_LOW, SYNC_HIGH, 500 * clip, text, everywhere))
    return text


def seam_holes(holes, markers, heard_pct, everywhere):
    """The silences at the loop points and those elsewhere. A loop point is
    where a pass of the sound begins (its marker, the 2 kHz onset); a
    silence that reaches to within NEAR of it is that loop point's (each
    counts once, by its longest): the seam's silence ends where the next
    pass's sound begins, while a silence of the output's, which under load
    can come anywhere, seldom falls so near. Returns the counts at the loop
    points and elsewhere as text for the summary."""
    at_point = [0.0] * len(markers)
    elsewhere = []
    for begin, ms in holes:
        near = [i for i, m in enumerate(markers) if begin <= m + NEAR and begin + ms / 1000 >= m - NEAR]
        for i in near:
            at_point[i] = max(at_point[i], ms)
        if not near:
            elsewhere.append(ms)
    sound_passes = [b - a for a, b in zip(markers, markers[1:]) if b - a < 2.5]
    if sound_passes:
        print("the sound's pass, marker to marker: median %.1f ms, p10 %.0f, p90 %.0f (%s)"
              % (1000 * statistics.median(sound_passes), 1000 * pct(sound_passes, 0.1),
                 1000 * pct(sound_passes, 0.9), everywhere))

    def counts(lengths):
        return "/".join(str(sum(h >= least for h in lengths)) for least in (5, 10, 30))
    at = "%s of %d" % (counts(at_point), len(markers))
    print("silences at loop points (reaching within %.0f ms of a pass's sound marker): 5 / 10 / 30 / 50 ms or more "
          "at %s / %d of %d, longest %.0f ms (%s)"
          % (NEAR * 1000, counts(at_point).replace("/", " / "), sum(h >= 50 for h in at_point), len(markers),
             max(at_point, default=0), everywhere))
    print("silences elsewhere: 5 / 10 / 30 / 50 ms or more %s / %d, longest %.0f ms; sound heard %.1f %% of the time (%s)"
          % (counts(elsewhere).replace("/", " / "), sum(h >= 50 for h in elsewhere), max(elsewhere, default=0),
             heard_pct, everywhere))
    return at, counts(elsewhere)


def log_counts(path, everywhere):
    """The program's lines that say it loaded the looping clip again, that
    it rests, and that a clip's sound could not be copied, with how often
    each wording came (its numbers left out). Returns the counts."""
    try:
        lines = [line.strip() for line in open(path, errors="replace")]
    except OSError:
        lines = []
    counts = {}
    for text, name in ((RELOAD, "reloads"), (REST, "rests"), (COPY_FAILED, "sound copies failed")):
        told = [line for line in lines if text in line]
        counts[text] = len(told)
        print("%s (log lines with \"%s\"): %d (%s)" % (name, text, len(told), everywhere))
        for wording, count in collections.Counter(re.sub(r"\d+(\.\d+)?", "#", l) for l in told).most_common(5):
            print("  %d: %s" % (count, wording))
    return counts


def a_tone_ends(pictures, stimes, rms, crossings):
    """For each step to B: when A's 400 Hz tone was last heard (alone: B's
    2 kHz tone over it reads as B's), in ms from B's first picture."""
    low = [rms[i] > SILENT_RMS and 2 <= sum(crossings[i:i + 5]) <= 8 for i in range(len(stimes))]
    ends = []
    for p in pictures:
        lo = bisect.bisect_left(stimes, p - 1.0)
        hi = bisect.bisect_left(stimes, p + 0.5)
        heard = [stimes[i] for i in range(lo, hi) if low[i]]
        if heard:
            ends.append((heard[-1] - p) * 1000)
    return ends


def silences(quiet, shortest):
    """The runs of silent milliseconds at least `shortest` s long: (their
    start in s, their length in ms)."""
    holes, run_start, previous = [], None, None
    for t in quiet + [None]:
        if run_start is not None and (t is None or t - previous > 0.0015):
            if previous - run_start >= shortest:
                holes.append((run_start, round((previous - run_start) * 1000) + 1))
            run_start = None
        if t is not None and run_start is None:
            run_start = t
        previous = t
    return holes


def hidden_report(spans, pictures, sounds, pairs, load):
    """Each time the stage was off the screen: its beeps, its longest silence
    between beeps, and how many passes after it came back it was in step."""
    for a, b in spans:
        beeps = [s for s in sounds if a <= s <= b]
        edges = [a] + beeps + [b]
        longest = max(y - x for x, y in zip(edges, edges[1:]))
        after = [o for p, o in pairs if p > b][:6]
        back = next((i + 1 for i in range(len(after))
                     if all(SYNC_LOW <= o <= SYNC_HIGH for o in after[i:i + 3])), None)
        print("hidden %.0f s: %d beeps for %.1f passes, longest silence %.0f ms (%.1f passes); "
              "in step from pass %s after shown again: %s (%s)"
              % (b - a, len(beeps), (b - a) / PASS, 1000 * longest, longest / PASS, back,
                 " ".join("%+.0f" % o for o in after), load.between(a, b + 5)))


main()
