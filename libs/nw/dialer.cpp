#include "dialer.h"

#include <mutex>

#include "libkorvex-nw.h"

namespace korvex::nw {
namespace {

struct Dialer {
  std::mutex lock;
  korvex_nw_testing_dialer dial = nullptr;
  void* user = nullptr;
};

// Never destroyed: a fuzz target's last connect may come while the process exits.
Dialer& dialer() {
  static auto* set = new Dialer;
  return *set;
}

}  // namespace

std::optional<int> dialForTesting(const char* url) {
  std::lock_guard guard(dialer().lock);
  if (dialer().dial == nullptr) return std::nullopt;
  return dialer().dial(dialer().user, url);
}

}  // namespace korvex::nw

extern "C" KORVEX_EXPORT void korvex_nw_testing_set_dialer(korvex_nw_testing_dialer dial, void* user_data) {
  std::lock_guard guard(korvex::nw::dialer().lock);
  korvex::nw::dialer().dial = dial;
  korvex::nw::dialer().user = user_data;
}
