/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The test build of libkorvex-nw (libkorvex-nw-testing), which the library's
 * tests and fuzz targets and those of the hardware library link in place of
 * the shipped library: the same library with a stand-in for the network.
 * The shipped library has no such seam. */
#ifndef KORVEX_NW_TESTING_H
#define KORVEX_NW_TESTING_H

#include "libkorvex-nw.h"

#ifdef __cplusplus
extern "C" {
#endif

/* For runs that would otherwise use up the machine's ports: while a dialer is
 * set, a connect attempt asks it for a connected stream socket for its url
 * instead of resolving and connecting the url. The library owns the
 * descriptor it is given; -1 refuses the attempt
 * (KORVEX_NW_ERROR_CONNECTION_REFUSED). The url's host and port stand as the
 * remote address. Null restores the network. Needs no init. The dialer runs
 * outside the library's lock, so it may set another dialer (or none) itself;
 * an attempt is answered by the dialer that was set when it began. */
typedef int (*korvex_nw_testing_dialer)(void* user_data, const char* url);
KORVEX_EXPORT void korvex_nw_testing_set_dialer(korvex_nw_testing_dialer dial, void* user_data);

#ifdef __cplusplus
}
#endif

#endif
