/* libkorvex-m: sample-buffer mathematics with processor-specific kernels. */
#ifndef LIBKORVEX_M_H
#define LIBKORVEX_M_H

#include <stdbool.h>
#include <stdint.h>

#ifndef KORVEX_EXPORT
#define KORVEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- frame: init, options, statuses, state objects, version ---- */

/* ---- element-wise floating-point operations ---- */

/* ---- integer, bit, clip and fill operations ---- */

/* ---- sample-type conversions ---- */

/* ---- deinterleaving ---- */

/* ---- linear histograms ---- */

/* ---- minimum, maximum and sums ---- */

/* ---- index searches ---- */

/* ---- software triggers ---- */

/* ---- periodic waveforms, noise and windows ---- */

/* ---- discrete Fourier transforms ---- */

/* ---- IIR filters ---- */

#ifdef __cplusplus
}
#endif

#endif
