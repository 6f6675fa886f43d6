#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools menu's Settings command: the tree of settings pages, the settings window shown
// modally on the shared INI store, and the hook that carries a page's applied values over to
// the parts of the main window that show them, chosen by the page's frame class.

#include <QString>

#include <functional>
#include <memory>

class TLMSMainForm;
class TSettingsFrame;
class TSettingsPage;

// The page tree with its captions in the current language; the root is "Settings".
std::unique_ptr<TSettingsPage> BuildSettingsPageTree();

// Records the command's trace, shows the window and stores its bounds and the INI file after it.
void SettingsExecute(TLMSMainForm& form);

// What applying a frame of one class does to the main window. A later registration of a class
// replaces the earlier one; FrameApplyHandler gives the current one, so a part can wrap it.
using TFrameApplyHandler = std::function<void(TLMSMainForm& form, TSettingsFrame* frame)>;
void RegisterFrameApplyHandler(const QString& frameClass, TFrameApplyHandler handler);
TFrameApplyHandler FrameApplyHandler(const QString& frameClass);
// The settings window's frame-apply hook: the handler of the frame's class; nothing for others.
void SettingsFrameApplied(TLMSMainForm& form, TSettingsFrame* frame);

// Registers the handlers of the pages this window's parts show and the frames built so far.
void InstallSettingsCommand();
// Joins the command to the window's Settings action.
void ConnectSettingsCommand(TLMSMainForm& form);
