#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The window both analyzers share: pages in a tab control, the first a tool bar over the read-only
// log. Closing the window removes its sink from the graph (OnDestroying).

#include "coregui/uibase/own_form.h"
#include "objectmodel/items/published_class.h"

#include <QStringList>

#include <functional>
#include <utility>

class QPlainTextEdit;
class TIFFStream;
struct TChunkItem;
class QTabWidget;
class QToolBar;
class TKXAction;
class TKxInterfaceItemListObjectForward;

class TAnalyzerWindow : public TOwnForm, public TPublishedObject {
  Q_OBJECT

 public:
  // propertyOwner hears the property changes of the window's items under their names.
  TAnalyzerWindow(std::function<void(const QString&)> propertyChanged, QWidget* AOwner = nullptr);
  ~TAnalyzerWindow() override;
  const TPublishedClass* PublishedClass() const override;

  void FormToFront();
  QTabWidget* Pages() const { return FPages; }
  QToolBar* LogToolBar() const { return FLogToolBar; }
  QPlainTextEdit* Log() const { return FLog; }
  TKXAction* ClearAction() const { return FAcClear; }
  TKXAction* AutoScrollAction() const { return FAcAutoScroll; }
  TKXAction* SaveAction() const { return FAcSave; }

  // Shows the lines; at the end while auto scroll is on.
  void ShowLog(const QStringList& lines);
  // Asks for a text file and writes the log to it; a failure is reported and an existing file
  // stays as it was.
  void SaveLog();
  // A tool bar as both pages have.
  static QToolBar* NewPageToolBar(QWidget* page);

  // Runs first in the destructor (the sink forgets the window and leaves the graph).
  std::function<void()> OnDestroying;

 private:
  QTabWidget* FPages;
  QToolBar* FLogToolBar;
  QPlainTextEdit* FLog;
  TKXAction* FAcClear;
  TKXAction* FAcAutoScroll;
  TKXAction* FAcSave;
};

// The window's place ("RECT", "SPPI") and always-on-top state ("ATOP") in the sink's chunk; loading
// scales the place to the screen and moves it onto the desktop.
void SaveAnalyzerWindowPlace(const TAnalyzerWindow& window, TIFFStream* AIFF, TChunkItem* AChunk);
void LoadAnalyzerWindowPlace(TAnalyzerWindow& window, TIFFStream* AIFF, TChunkItem* AChunk);

// Writes lines to fileName through a temporary file; false (with a message) when it failed.
bool SaveTextLines(const QStringList& lines, const QString& fileName);

// The window's items ("FormToFront", "AlwaysOnTop") leave its sink's item list.
void UnRegisterAnalyzerWindowItems(TKxInterfaceItemListObjectForward* items);

// A sink lets go of its window: the window's items leave the sink, and the window is deleted
// without removing the sink from the graph (it is already forgotten when it goes).
template <class TWindow>
void FreeAnalyzerWindow(TWindow*& window, TKxInterfaceItemListObjectForward* items) {
  if (!window) return;
  window->OnDestroying = nullptr;
  UnRegisterAnalyzerWindowItems(items);
  delete std::exchange(window, nullptr);
}
