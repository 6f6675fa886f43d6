#include "core/tasks/tests/task_test_support.h"

#include "core/tasks/string_poster.h"
#include "core/tasks/task_system.h"

#include <thread>

namespace task_test {

void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "lumetra-tasks-tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void TaskSystemTest::SetUp() {
  EnsureApplication();
  InitializeTaskSystem(kWorkerLimit);
  InitializeStringPoster();
  StringPoster->SetConsumer([this](const QStringList& lines) { FLines += lines; });
}

void TaskSystemTest::TearDown() {
  FinalizeTaskSystem();
  FinalizeStringPoster();
}

}  // namespace task_test

#if defined(__SANITIZE_THREAD__)
// Qt's own posted-event list is guarded by a lock ThreadSanitizer cannot see (Qt is not built
// with it), so its copies and reallocations on two threads look like races; what the task
// system shares is checked all the same.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libQt6Core.so.6\n"; }
#endif
