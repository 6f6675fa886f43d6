// SPDX-License-Identifier: GPL-3.0-or-later
// The application of a fuzz target that needs widgets, made on the first input. It lives as long
// as the process, as in the program, and goes in an exit handler registered right after it was
// made, so that it is freed before the globals Qt made for it. Every question gets "no" and no
// dialog runs: the code under test must decide without a user.
#pragma once

#include "coregui/uibase/dialog_presenter.h"

#include <QApplication>
#include <QEvent>

#include <cstdlib>
#include <memory>

// Font configuration drops allocations it made once Qt first asks it for fonts: a leak of the
// system's library, not of the code under test. (Defined here, so include this header once.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fuzz_qt {

struct TNoUser : TDialogPresenter {
  int32_t ShowMessage(TMessageRequest&) override { return mrNo; }
  bool ExecuteDialog(QDialog&) override { return false; }
};

inline QApplication*& Application() {
  static QApplication* application = nullptr;
  return application;
}

inline void FreeApplication() { delete Application(); }

// True on the first call, when the application was made.
inline bool MakeApplication(const char* AName) {
  if (Application()) return false;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(AName), nullptr};
  Application() = new QApplication(argc, argv);
  std::atexit(FreeApplication);
  SetDialogPresenter(std::make_shared<TNoUser>());
  return true;
}

// Ends an input once its windows are gone: delivers what showing and closing them queued (the
// window system's expose events, deferred deletions). Nothing runs the event loop between
// inputs, so without this each input left its events behind for the next, and the fuzzer,
// seeing more allocations than frees, ran a whole-heap leak search after every input.
inline void FinishInput() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace fuzz_qt
