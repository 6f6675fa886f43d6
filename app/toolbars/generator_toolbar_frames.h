#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings pages of the generator window's two toolbars: every generator action and item
// is offered, whatever the generator, so one layout serves every generator.

#include "toolbars/toolbar_layout_frames.h"
#include "toolbars/toolbar_size_frames.h"

class TPNGImageList;

class TToolbarFrameGenerator : public TToolbarFrame {
  Q_OBJECT
 public:
  TToolbarFrameGenerator(const QString& iniIdentifier, int32_t helpContext, QWidget* parent);

 protected:
  void FillCustomizer() override;

 private:
  // The application icon set at the window's toolbar size, so the page shows the pictures the
  // window's toolbars show.
  TPNGImageList* FImages;
};

class TToolbarFrameGeneratorTop : public TToolbarFrameGenerator {
  Q_OBJECT
 public:
  explicit TToolbarFrameGeneratorTop(QWidget* parent = nullptr)
      : TToolbarFrameGenerator(QStringLiteral("GeneratorTop"), 1107, parent) {}
};

class TToolbarFrameGeneratorBottom : public TToolbarFrameGenerator {
  Q_OBJECT
 public:
  explicit TToolbarFrameGeneratorBottom(QWidget* parent = nullptr)
      : TToolbarFrameGenerator(QStringLiteral("GeneratorBottom"), 1108, parent) {}
};

// The icon and text size of the generator window's toolbars.
class TToolbarSizeGeneratorFrame : public TToolbarSizeFrame {
  Q_OBJECT
 public:
  explicit TToolbarSizeGeneratorFrame(QWidget* parent = nullptr);
};

// Puts the layout and size pages into the settings frame registry.
void RegisterGeneratorToolbarFrames();
