// A library function named in a comment, korvex_hw_object_close(h), is no call.
#include "binding/libkorvex_api.h"

void CloseTwice(korvex_hw_handle h) {
  LibKorvex().object_close(h);
  korvex_hw_object_close(h);
  const char* text = "korvex_hw_init() in a text";
  const auto fini = &korvex_hw_fini;
  const int64_t many = 10'000'000; korvex_hw_devicelist_update();
}
