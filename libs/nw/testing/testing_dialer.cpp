/*
 * Forwards the exported C entry point to the library's dialer hook.
 */
#include "korvex_nw_testing.h"

#include "dialer.h"

extern "C" KORVEX_EXPORT void korvex_nw_testing_set_dialer(korvex_nw_testing_dialer dial, void* user_data) {
  korvex::nw::setDialerForTesting(dial, user_data);
}
