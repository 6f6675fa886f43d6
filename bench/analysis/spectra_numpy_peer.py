#!/usr/bin/python3
"""The numpy pipeline of the amplitude spectrum, timed with timeit for the spectral benchmarks.

spectra_numpy_peer.py <length> <seed>: prints the seconds of one pass (the best of a few); exit
code 77 without numpy."""
import sys
import timeit

try:
    import numpy as np
except ImportError:
    sys.exit(77)

n, seed = int(sys.argv[1]), int(sys.argv[2])
rng = np.random.default_rng(seed)
raw = rng.integers(-32768, 32768, n, dtype=np.int16)
# The flat-top window of five cosine terms, normalised to its mean.
k = np.arange(n) * (2 * np.pi / (n - 1))
window = 0.21557895 - 0.41663158 * np.cos(k) + 0.277263158 * np.cos(2 * k) - 0.083578947 * np.cos(3 * k) + \
    0.006947368 * np.cos(4 * k)
window /= window.mean()
gain = 1e-4 * 2 / n


def spectrum():
    bins = np.abs(np.fft.rfft(raw * gain * window))
    bins[0] /= 2
    return bins[: n // 2]


repeats = 3 if n <= 1 << 22 else 1
print(min(timeit.repeat(spectrum, number=1, repeat=repeats)))
