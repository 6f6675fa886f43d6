#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the compression test: three bar rows (amplitude, time, their average) and a tool
// button that asks for the cylinder count.

#include "objectmodel/items/published_class.h"
#include "sinks/output/bar_display_window.h"

#include <functional>

class TCustomSink;
class TKXAction;

class TCompressionTestWindow : public TCustomBarDisplayWindow, public TPublishedObject {
  Q_OBJECT

 public:
  TCompressionTestWindow(TCustomSink* ASink, QWidget* AOwner = nullptr);
  ~TCompressionTestWindow() override;
  const TPublishedClass* PublishedClass() const override;

  void FormToFront();
  TKXAction* CylinderCountAction() const { return FAcCylinderCount; }

  // Runs first in the destructor (the sink forgets the window and leaves the graph).
  std::function<void()> OnDestroying;

 private:
  TCustomSink* FSink;  // the owner; not held
  TKXAction* FAcCylinderCount;
};
