/* libkorvex-hw: oscilloscope acquisition (block and stream measurements, data), trigger, clock and Probelink.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_OSCILLOSCOPE_H
#define LIBKORVEX_HW_OSCILLOSCOPE_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_OSCILLOSCOPE_H */
