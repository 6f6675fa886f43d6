// A table declared where it is filled, its members initialized in braces.
#include <functional>

namespace {
struct TBraced {
  std::function<void()> Done{};
  void (*Next)() = nullptr;
};
}  // namespace

TBraced& Braced() {
  static TBraced braced;
  return braced;
}
