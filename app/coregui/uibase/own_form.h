#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's base window: a top-level window that deletes itself when closed and owns the
// always-on-top and help actions that tool windows put on their tool bars. Keys typed anywhere in the
// window go first to the action managers it owns; a key none of them takes reaches the focused
// control as an ordinary keystroke, without trying application shortcuts.

#include <QKeyCombination>
#include <QPointer>
#include <QWidget>

#include <memory>

class QKeySequence;
class QWindow;
class TKXAction;

class TOwnForm : public QWidget {
  Q_OBJECT

 public:
  explicit TOwnForm(QWidget* AOwner = nullptr);
  ~TOwnForm() override;

  TKXAction* AlwaysOnTopAction() const { return FAcAlwaysOnTop; }
  // In front of the application's main window (its transient window); off, the window has a
  // z-order of its own and can go behind the main window.
  bool AlwaysOnTop() const { return FAlwaysOnTop; }
  void SetAlwaysOnTop(bool value);
  // The window it floats over and minimises with; none leaves it to the always-on-top rule.
  QWidget* PopupParent() const { return FPopupParent; }
  void SetPopupParent(QWidget* value);
  TKXAction* ActionHelp() const { return FAcHelp; }
  // Whether the window has its own task-bar button (a tool window has none).
  // Interface of this area; no caller in the program yet.
  bool ShowOnTaskBar() const { return FShowOnTaskBar; }
  void SetShowOnTaskBar(bool value);
  // Opens the help topic of GetHelpContext.
  void Help();
  // Keys none of the owned managers takes go on to the process-wide managers, so a window that
  // works for another control (a graph's own window, its value windows) runs that control's
  // shortcuts.
  bool PassesKeysToActionManagers() const { return FPassesKeysToActionManagers; }
  void SetPassesKeysToActionManagers(bool value) { FPassesKeysToActionManagers = value; }
  // A window that opens without a place of its own opens in the main window's work area.
  void setVisible(bool visible) override;

 signals:
  // The window stores none of these settings; the objects that own it keep them.
  void PropertyChanged(TOwnForm* sender, const QString& name);

 protected:
  // Asks the owned action managers depth first; true when one ran an action for the key.
  virtual bool FormShortCut(const QKeySequence& key);
  // The window's help topic; windows whose topic follows what they show override it.
  virtual int32_t GetHelpContext() const { return FHelpContext; }

  TKXAction* FAcAlwaysOnTop;
  TKXAction* FAcHelp;
  int32_t FHelpContext = 0;

 private:
  class TKeyRouter;
  // Watches the application's keys for this window; true when the key was used.
  bool RouteKey(QObject* watched, QEvent* event);
  // The popup parent, else the main window while the window is always on top; null for none.
  QWidget* FloatsOver() const;
  // Kind (tool or plain window) and transient parent from the switches.
  void ApplyTransientParent();
  static QWindow* TransientParentOf(QWidget* over);
  void showEvent(QShowEvent* event) override;

  // A watcher of its own, so windows that filter events of their controls see only those.
  std::unique_ptr<TKeyRouter> FKeyRouter;
  // The key press that follows a shortcut an owned manager took.
  QKeyCombination FConsumedKey;
  bool FConsumePending = false;
  bool FPassesKeysToActionManagers = false;
  bool FShowOnTaskBar = true;
  bool FAlwaysOnTop = false;
  QPointer<QWidget> FPopupParent;
};
