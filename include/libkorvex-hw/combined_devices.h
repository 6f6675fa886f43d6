/* libkorvex-hw: combined devices.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_COMBINED_DEVICES_H
#define LIBKORVEX_HW_COMBINED_DEVICES_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_COMBINED_DEVICES_H */
