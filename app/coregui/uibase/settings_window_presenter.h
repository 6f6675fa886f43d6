#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window as a window asks for it: a tree of pages, each with its level, caption and
// the registered class of its frame (a page whose class is not registered only groups the pages
// below it), the settings file, the section of the window's bounds and what the asking window
// does when a frame is applied. The application installs the presenter that shows its settings
// window; tests install one that applies the frames without a dialog.

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TMemIniFile;
class TSettingsFrame;

struct TSettingsPageRow {
  int32_t level = 0;
  QString caption;
  QString frameClass;
};

struct TSettingsWindowRequest {
  QWidget* owner = nullptr;
  QList<TSettingsPageRow> pages;
  TMemIniFile* ini = nullptr;
  QString boundsSection;
  std::function<void(TSettingsFrame* frame)> onFrameApply;
};

// True when the user confirmed.
using TSettingsWindowPresenter = std::function<bool(const TSettingsWindowRequest& request)>;
// Returns the presenter it replaces; none shows nothing.
TSettingsWindowPresenter SetSettingsWindowPresenter(TSettingsWindowPresenter presenter);
// False without a presenter.
bool ShowSettingsWindow(const TSettingsWindowRequest& request);
