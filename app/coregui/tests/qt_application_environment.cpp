// SPDX-License-Identifier: GPL-3.0-or-later
// One application object for the whole test binary, on the offscreen platform and away from the
// machine's own services.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace {

// Windows a test let go with deleteLater() are gone before the next test starts, as the event loop
// would have deleted them: a hidden-late value window left on screen would take the next test's
// mouse events.
class DeferredDeletesAtTestEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toLocal8Bit());
    // No test reaches the machine's NetworkManager: the computer's WLAN is looked for on a bus that
    // does not exist, and the tests that need one start their own.
    if (qEnvironmentVariableIsEmpty("LUMETRA_WLAN_TEST_BUS"))
      qputenv("LUMETRA_WLAN_TEST_BUS", "unix:path=/nonexistent/lumetra-bus");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  QTemporaryDir runtimeDir_{QDir::tempPath() + QStringLiteral("/lumetra-tests-XXXXXX")};
  int argc_ = 1;
  char name_[16] = "lumetra-tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

const auto* const kQtApplicationEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
const bool kDeferredDeletesAtTestEnd = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletesAtTestEnd);
  return true;
}();

}  // namespace
