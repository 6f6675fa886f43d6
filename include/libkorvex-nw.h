/* libkorvex-nw: the network library under the hardware library's network
 * instruments. This build reaches no network instrument: it offers the
 * counted start-up and shut-down and its version. */
#ifndef LIBKORVEX_NW_H
#define LIBKORVEX_NW_H

#include <stdbool.h>
#include <stdint.h>

#ifndef KORVEX_EXPORT
#define KORVEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version record shared in layout by every korvex library. */
typedef struct korvex_nw_version {
  uint16_t major;
  uint16_t minor;
  uint16_t patch;
  uint16_t build;
  const char* extra; /* never null */
} korvex_nw_version;

/* Counted: the first init starts the library, the matching last fini stops
 * it; a fini without an init is ignored. */
KORVEX_EXPORT void korvex_nw_init(void);
KORVEX_EXPORT void korvex_nw_fini(void);
KORVEX_EXPORT bool korvex_nw_is_initialized(void);
/* Needs no init; the record is static and never changes. */
KORVEX_EXPORT const korvex_nw_version* korvex_nw_get_version(void);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_NW_H */
