#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window shown for a request of the settings-window presenter, and the one routine
// by which every window of the program shows it: bounds from and back to the INI, the window's
// apply handler, and the page tree.

#include "services/settingspages/settings_window.h"

#include <QString>

#include <memory>

struct TSettingsWindowRequest;

// The request's rows as a tree: a level-0 row is the root page (its caption and frame), each
// later row is a child of the latest row one level up; a row deeper than that is skipped.
std::unique_ptr<TSettingsPage> SettingsPageTreeOf(const TSettingsWindowRequest& request);
// Runs the window modally through the dialog presenter; true when the user confirmed.
bool ExecuteSettingsWindow(QWidget* owner, std::unique_ptr<TSettingsPage> root, TMemIniFile* ini,
                           const QString& boundsSection, TSettingsWindow::TFrameEvent onFrameApply);
// Installs the window as the presenter of the settings-window requests.
void InstallSettingsWindowPresenter();
