#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object that windows and timers of the generator's tests need, made once,
// with the unit texts the application's start-up fills (percent and degree among them).

#include "objectmodel/values/unit_constants.h"

#include <QApplication>

inline void EnsureGeneratorTestApplication() {
  static int argc = 1;
  static char name[] = "lumetra-generator-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
  InitUnitTexts();
}
