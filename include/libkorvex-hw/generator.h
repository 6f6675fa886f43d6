/* libkorvex-hw: generator signal settings, modes, bursts, arbitrary data, output and run control.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_GENERATOR_H
#define LIBKORVEX_HW_GENERATOR_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_GENERATOR_H */
