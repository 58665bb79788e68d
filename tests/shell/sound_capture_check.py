#!/usr/bin/env python3
"""Checks the sound a headless run captured against the plays its test made.

Usage: sound_capture_check.py CAPTURE.wav MARKS.txt

MARKS.txt has one line per event: a name and the capture frame at which the
manager made the call ("a_play 12345"). The capture is cut into windows of
1/60 s; the power of a frequency in a window is measured with the Goertzel
algorithm. Every onset is allowed one mixer buffer of slack (SLACK frames).
Prints what failed and exits 1, or exits 0.
"""
import math
import struct
import sys
import wave

SLACK = 1024


def read_left(path):
    with wave.open(path, "rb") as w:
        rate, channels, count = w.getframerate(), w.getnchannels(), w.getnframes()
        raw = w.readframes(count)
    values = struct.unpack("<%dh" % (len(raw) // 2), raw)
    return rate, [v / 32768.0 for v in values[::channels]]


def goertzel(samples, start, length, rate, hz):
    """The power of `hz` in a Hann-windowed stretch of the samples."""
    k = 2.0 * math.cos(2.0 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for i, x in enumerate(samples[start:start + length]):
        x *= 0.5 - 0.5 * math.cos(2.0 * math.pi * i / length)
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return power / max(1, length) ** 2


def main():
    rate, left = read_left(sys.argv[1])
    marks = {}
    with open(sys.argv[2]) as f:
        for line in f:
            name, frame = line.split()
            marks[name] = int(frame)
    window = rate // 60
    failures = []

    def power(at, hz, length=window):
        return goertzel(left, at, length, rate, hz)

    def loud(at, hz, length=window):
        return power(at, hz, length) > 1e-4

    def quiet(at, hz, length=window):
        return power(at, hz, length) < 1e-5

    # A: steps of 300, 400, 500, 600, 700 Hz, 0.5 s each, tagged to loop
    # over steps 2 to 4 (400 to 600 Hz).
    a = marks["a_play"]
    if not loud(a + 2 * window + SLACK, 300):
        failures.append("A does not sound from the second update after its play")
    step = rate // 2
    for hz, at in ((400, a + step), (500, a + 2 * step), (600, a + 3 * step)):
        if not loud(at + SLACK, hz, step // 2):
            failures.append("step %d Hz of A is missing" % hz)
    # After step 4 the loop goes back to 400 Hz, never to 300 or 700, twice over.
    for turn in (4, 7):
        back = a + turn * step + SLACK
        if not loud(back, 400, step // 2):
            failures.append("A does not return to 400 Hz after step 4 (turn at %d steps)" % turn)
        for hz in (300, 700):
            if not power(back, hz, step // 2) < 0.01 * power(back, 400, step // 2):
                failures.append("A plays %d Hz after its loop end" % hz)

    # Crossfade A -> B (880 Hz) with fade 30: B rises, and A is gone after 32 updates.
    x = marks["crossfade"]
    rises = [power(x + i * window + SLACK, 880) for i in range(2, 32, 6)]
    if any(later < earlier * 0.9 for earlier, later in zip(rises, rises[1:])):
        failures.append("B does not rise through the crossfade: %s" % rises)
    after = x + 34 * window + SLACK
    if not all(power(after, hz) < 0.01 * power(after, 880) for hz in (400, 500, 600)):
        failures.append("A still sounds after update 32 of the crossfade")

    # Play(BGM, -1, 60): silent within 61 updates.
    s = marks["stop"]
    if not quiet(s + 63 * window + SLACK, 880):
        failures.append("the BGM does not fade to silence within 61 updates")

    # An SE with delay 10 starts 10 updates after the call.
    d = marks["se_delay"]
    if not quiet(d + 8 * window, 2000) or not loud(d + 11 * window + SLACK, 2000):
        failures.append("the delayed SE does not start 10 updates after its call")

    # Tag 3 copies stopped by a request with fade 10: silent at the 11th update.
    t = marks["tag_stop"]
    if not loud(t + 5 * window, 2000):
        failures.append("the tag 3 copy does not play before its stop")
    if not quiet(t + 12 * window + SLACK, 2000):
        failures.append("the tag 3 copy plays on after the stop request")

    for failure in failures:
        print("sound capture:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
