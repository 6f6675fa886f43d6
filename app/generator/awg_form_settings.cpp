// SPDX-License-Identifier: GPL-3.0-or-later
// The generator window's settings pages and what their changes do to the window.
#include "generator/awg_form.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/settings_frame_values.h"
#include "coregui/uibase/settings_window_presenter.h"
#include "toolbars/generator_toolbar_frames.h"
#include "toolbars/tool_image_size.h"
#include "toolbars/toolbar_dock.h"

void TAWGForm::ShowSettings() {
  TSettingsWindowRequest request;
  request.owner = this;
  request.boundsSection = QStringLiteral("AWG settings window");
  request.pages = {
      {0, UIString(KXID_SETTINGS_10015B), QString()},
      {1, UIString(KXID_LOAD), QStringLiteral("TGeneratorLoadingFrame")},
      {1, UIString(KXID_APPEARANCE), QStringLiteral("TGeneratorAppearanceFrame")},
      {1, UIString(KXID_TOOLBAR_SIZE), QStringLiteral("TToolbarSizeGeneratorFrame")},
      {2, UIString(KXID_TOP), QStringLiteral("TToolbarFrameGeneratorTop")},
      {2, UIString(KXID_BOTTOM), QStringLiteral("TToolbarFrameGeneratorBottom")},
      {1, UIString(KXID_SWEEP), QStringLiteral("TGeneratorSweepFrame")},
  };
  // Runs for each page that is applied; the window must still exist then, as the callback holds a
  // plain pointer to it.
  request.onFrameApply = [this](TSettingsFrame* frame) { FrameApplied(frame); };
  // The request points into this local access, so it has to stay open until ShowSettingsWindow
  // returns; the file is updated after that.
  TAppIniAccess ini;
  request.ini = &*ini;
  ShowSettingsWindow(request);
  ini->UpdateFile();
}

// The kind of page is found by casting. A page that is neither a toolbar size nor a toolbar layout
// page changes nothing here.
void TAWGForm::FrameApplied(TSettingsFrame* frame) {
  FDckTop->BeginUpdate();
  FDckBottom->BeginUpdate();
  if (const auto* sizes = dynamic_cast<const TToolbarSizeFrameValues*>(frame)) {
    SetGeneratorToolbarIconSize(sizes->GetCurrentIconSize());
    SetDockToolbarsTextSize(*FDckTop, sizes->GetCurrentTextSize());
    SetDockToolbarsTextSize(*FDckBottom, sizes->GetCurrentTextSize());
    // The pool is sized along with both docks, as it also holds items that are on neither toolbar.
    SetItemsTextSize(*FRootItem, sizes->GetCurrentTextSize());
  } else if (const auto* layout = dynamic_cast<const TToolbarFrameValues*>(frame)) {
    // Only the top toolbar's own page type selects the top; every other layout page applies to the
    // bottom toolbar.
    ApplyToolbarLayout(dynamic_cast<const TToolbarFrameGeneratorTop*>(frame) != nullptr, layout->GetCurrentSelection());
  }
  FDckBottom->EndUpdate();
  FDckTop->EndUpdate();
}
