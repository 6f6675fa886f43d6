#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The control window that the program opened for a generator, found among the top-level windows.

#include "generator/awg_form.h"

#include <QApplication>

inline TAWGForm* GeneratorWindowOf(const IFunctionGenerator* generator) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<TAWGForm*>(widget); window && window->Generator() == generator) return window;
  return nullptr;
}

inline bool GeneratorWindowShown(const IFunctionGenerator* generator) {
  const TAWGForm* window = GeneratorWindowOf(generator);
  return window && window->isVisible();
}
