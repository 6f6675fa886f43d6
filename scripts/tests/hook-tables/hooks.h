// A hook table of each kind of member, and one whose members are named by an alias.
#include <functional>

struct TAHooks {
  std::function<void(int step)> Run;
  void (*Stop)(int code);
};
TAHooks& AHooks();

using TStep = std::function<void(int)>;
struct TSteps {
  TStep First, Second = nullptr;
};
const TSteps& Steps();
