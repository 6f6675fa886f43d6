// A test may stub what it likes.
#include <functional>

struct TStubHooks {
  std::function<void()> Call;
};
TStubHooks& StubHooks();
