/* libkorvex-hw: network instrument servers.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_NETWORK_SERVERS_H
#define LIBKORVEX_HW_NETWORK_SERVERS_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_NETWORK_SERVERS_H */
