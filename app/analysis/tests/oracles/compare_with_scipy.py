# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares the analysis blocks' outputs that oracle_cases wrote with numpy and scipy.

Exit code 0: every case agrees; 1: a case differs; 77: numpy or scipy is missing (skipped).
"""
import json
import os
import sys

try:
    import numpy as np
    from scipy import signal
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

folder = sys.argv[1]
failures = []


def load(name):
    return np.fromfile(os.path.join(folder, name), dtype="<f8")


def check(case, what, ok, detail):
    if not ok:
        failures.append(f"{case['name']} {what}: {detail}")


def iir_sos(case):
    fs = case["fs"]
    if case["algorithm"] in ("notch", "peak"):
        design = signal.iirnotch if case["algorithm"] == "notch" else signal.iirpeak
        b, a = design(case["centre"], case["centre"] / case["bandwidth"], fs)
        return signal.tf2sos(b, a)
    if case["btype"] in ("lowpass", "highpass"):
        wn = case["cutoff"]
    else:
        wn = [case["centre"] - case["bandwidth"] / 2, case["centre"] + case["bandwidth"] / 2]
    return signal.iirfilter(case["order"], wn, rp=case["rp"], rs=case["rs"], btype=case["btype"],
                            ftype=case["algorithm"], fs=fs, output="sos")


def sorted_complex(values):
    return np.array(sorted(values, key=lambda c: (round(c.real, 9), round(c.imag, 9))))


def compare_iir(case):
    sos = iir_sos(case)
    x, y = load(case["x"]), load(case["y"])
    reference, _ = signal.sosfilt(sos, x, zi=signal.sosfilt_zi(sos) * x[0])
    tolerance = (1e-6 if case["order"] >= 50 else 1e-9) * np.max(np.abs(reference))
    if case["order"] >= 50:
        # Some designs of this order (Chebyshev I with poles within 1e-3 of the unit circle)
        # turn a change of one unit in the last place of the coefficients into 1e-4 of the
        # output, in scipy as in any other filter: no comparison can be closer than that.
        nudged = np.nextafter(sos, np.inf)
        nudged[:, 3] = 1
        sensitivity, _ = signal.sosfilt(nudged, x, zi=signal.sosfilt_zi(nudged) * x[0])
        tolerance = max(tolerance, 4 * np.max(np.abs(sensitivity - reference)))
    error = np.max(np.abs(y - reference))
    check(case, "samples", error <= tolerance, f"{error:.3g} > {tolerance:.3g}")
    if "k" not in case:
        return
    for key in ("lin_rad", "lin_deg", "log_rad", "log_deg"):
        w = load(case["w_" + key])
        _, h = signal.sosfreqz(sos, worN=w, fs=case["fs"])
        magnitude = np.abs(h)
        m_reference = 20 * np.log10(np.clip(magnitude, 2.2250738585072014e-308, 1.7976931348623157e308))
        m = load(case["m_" + key])
        audible = m_reference > -120
        m_error = np.max(np.abs(m - m_reference)[audible])
        check(case, "magnitude " + key, m_error <= 1e-6, f"{m_error:.3g} dB")
        p_reference = np.unwrap(np.angle(h))
        if key.endswith("deg"):
            p_reference = np.degrees(p_reference)
        p = load(case["p_" + key])
        # Where the response passes through or near zero (a notch on the grid, a band pass at
        # 1 Hz of a gigahertz rate) the angle has no defined turn: compare the phase itself,
        # modulo whole turns, where the response is above -120 dB.
        turn = 360.0 if key.endswith("deg") else 2 * np.pi
        wrapped = np.abs(np.remainder(p - p_reference + turn / 2, turn) - turn / 2)
        p_error = np.max(wrapped[audible])
        check(case, "phase " + key, p_error <= 1e-6 * max(1.0, np.max(np.abs(p_reference))), f"{p_error:.3g}")
    z_ref, p_ref, k_ref = iir_zpk(case)
    z = load(case["z"]).view(np.complex128)
    p = load(case["p"]).view(np.complex128)
    for what, ours, theirs in (("zeros", z, z_ref), ("poles", p, p_ref)):
        if len(ours) != len(theirs):
            check(case, what, False, f"{len(ours)} != {len(theirs)}")
            continue
        if len(ours):
            error = np.max(np.abs(sorted_complex(ours) - sorted_complex(theirs)))
            check(case, what, error <= 1e-9, f"{error:.3g}")
    check(case, "gain", abs(case["k"] - k_ref) <= 1e-9 * abs(k_ref), f"{case['k']} != {k_ref}")


def iir_zpk(case):
    if case["algorithm"] in ("notch", "peak"):
        design = signal.iirnotch if case["algorithm"] == "notch" else signal.iirpeak
        b, a = design(case["centre"], case["centre"] / case["bandwidth"], case["fs"])
        return signal.tf2zpk(b, a)
    if case["btype"] in ("lowpass", "highpass"):
        wn = case["cutoff"]
    else:
        wn = [case["centre"] - case["bandwidth"] / 2, case["centre"] + case["bandwidth"] / 2]
    return signal.iirfilter(case["order"], wn, rp=case["rp"], rs=case["rs"], btype=case["btype"],
                            ftype=case["algorithm"], fs=case["fs"], output="zpk")


def ideal_mask(case, n):
    m = n // 2 + 1
    df = case["fs"] / n
    k = np.arange(m)
    low = case["centre"] - case["bandwidth"] / 2
    high = case["centre"] + case["bandwidth"] / 2

    def limit(value):
        return int(min(max(value, 0), m))

    keep = np.ones(m, dtype=bool)
    if case["btype"] == "lowpass":
        keep[k >= limit(np.ceil(case["cutoff"] / df + 0.5))] = False
    elif case["btype"] == "highpass":
        keep[k < limit(np.floor(case["cutoff"] / df + 0.5))] = False
    elif case["btype"] == "bandpass":
        keep[k < limit(np.floor(low / df + 0.5))] = False
        keep[k >= limit(np.ceil(high / df + 0.5))] = False
    else:
        first, last = limit(np.floor(low / df + 0.5)), limit(np.ceil(high / df + 0.5))
        if first < m and first < last:
            keep[first:last] = False
    return keep


def compare_ideal(case):
    x, y = load(case["x"]), load(case["y"])
    n = len(x)
    reference = np.fft.irfft(np.fft.rfft(x) * ideal_mask(case, n), n)
    tolerance = 1e-9 * np.max(np.abs(reference))
    error = np.max(np.abs(y - reference))
    check(case, "samples", error <= tolerance, f"{error:.3g} > {tolerance:.3g}")


def compare_psd(case):
    x, w, y = load(case["x"]), load(case["w"]), load(case["y"])
    start, count = int(case["start"]), int(case["count"])
    selected = x[start:start + count]
    _, reference = signal.periodogram(selected, case["fs"], window=w, detrend=False, scaling="density")
    # The block scales by fs·N where the periodogram scales by fs·Σw²: with the window
    # normalised by its coherent gain, white noise reads high by the equivalent noise bandwidth.
    # The window routine's gain is a fixed value per shape, so the factor is taken from the
    # applied window itself rather than as N·Σw²/(Σw)².
    reference = reference[:count // 2] * (np.sum(w * w) / count)
    if len(y) != len(reference):
        check(case, "size", False, f"{len(y)} != {len(reference)}")
        return
    error = np.max(np.abs(y - reference) / np.maximum(reference, 1e-12 * np.max(reference)))
    check(case, "density", error <= 1e-9, f"{error:.3g}")


with open(os.path.join(folder, "index.json")) as index:
    cases = json.load(index)
for case in cases:
    {"iir": compare_iir, "ideal": compare_ideal, "psd": compare_psd}[case["kind"]](case)
for failure in failures:
    print(failure)
print(f"{len(cases)} cases, {len(failures)} differences")
sys.exit(1 if failures else 0)
