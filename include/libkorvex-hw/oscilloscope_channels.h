/* libkorvex-hw: oscilloscope channels, channel triggers and the simulated signals of demo channels.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_OSCILLOSCOPE_CHANNELS_H
#define LIBKORVEX_HW_OSCILLOSCOPE_CHANNELS_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_OSCILLOSCOPE_CHANNELS_H */
