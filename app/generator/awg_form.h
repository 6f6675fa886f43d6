#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A generator's control window: its values as seven-segment rows beside a preview of the output,
// between two toolbars that the user lays out, with the colour schemes, letter keys that open
// the value dialogs, and a measured signal or a file dropped on it as the arbitrary waveform.
// It remembers its bounds and always-on-top state per generator and closes when the generator
// goes.

#include "coregui/resources/small_controls.h"
#include "coregui/uibase/own_form.h"
#include "objectmodel/routines/rect_routines.h"
#include "signals/function_generator_interfaces.h"
#include "signals/signal_list_routines.h"

#include <memory>

class QMenu;
class TDropFiles;
class TGeneratorDisplayFrame;
class TGeneratorDisplaySettings;
class TKxSpTBXToolbar;
class TObjectRef;
class TOwnActionManager;
class TPNGImageList;
class TSettingsFrame;
class TSpTBXDock;
class TTBItemContainer;

// The colour schemes the window offers, in menu order.
struct TGeneratorColorScheme {
  const char* name;
  uint32_t captionID;
  int image;
};
extern const TGeneratorColorScheme kGeneratorColorSchemes[7];

class TAWGForm : public TOwnForm {
  Q_OBJECT

 public:
  explicit TAWGForm(QWidget* owner = nullptr);
  ~TAWGForm() override;

  IFunctionGenerator* Generator() const { return FGenerator.get(); }
  // Binds the window once; it is never bound to another generator.
  void SetGenerator(IFunctionGenerator* generator);
  // Interface of this area; no caller in the program yet.
  TRect DefaultBoundsRect() const { return FIniBoundsRect; }
  void SetDefaultBoundsRect(const TRect& value) { FIniBoundsRect = value; }
  // "AWG control window for <number>".
  QString IniSection() const;

  TGeneratorDisplayFrame* Display() const { return FDisplay; }
  TKxSpTBXToolbar* TopToolbar() const { return FTbFile; }
  TKxSpTBXToolbar* BottomToolbar() const { return FTbControl; }
  TTBItemContainer& Pool() const { return *FRootItem; }
  TOwnActionManager& Actions() const { return *FActionList; }
  QAction* ColorSchemeAction() const { return FAcColorScheme; }
  QAction* ColorSchemeActionOf(int index) const { return FAcColorSchemes[index]; }
  // Moves the layout's items onto one toolbar, taking them off the other first.
  void ApplyToolbarLayout(bool top, const QString& layout);
  // Writes the bounds and "AlwaysOnTop" to the window's section.
  void SaveState();
  // The generator settings pages in the application's settings window.
  void ShowSettings();
  // What an applied settings page changes in this window: toolbar sizes or a toolbar's layout.
  void FrameApplied(TSettingsFrame* frame);

  // What a drag of these objects would do: true when exactly one time-domain source goes to a
  // generator that takes data as its arbitrary waveform.
  bool AcceptsDraggedObjects(const TInterfaceList& objects) const;
  void DropObjects(const TInterfaceList& objects);
  // The first WAVE, object or legacy data file goes to the generator.
  void DropFiles(const QStringList& files);

 protected:
  bool FormShortCut(const QKeySequence& key) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildToolbars();
  void ColorSchemeExecuted(int index);
  void ApplyBoundsAgain();
  void DisplaySettingsChanged(TGeneratorDisplaySettings* settings);
  void GeneratorGone();
  TPNGImageList& ToolbarImages();

  ComPtr<IFunctionGenerator> FGenerator;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FGeneratorRef;
  TPNGImageList* FGeneratorToolbarImages = nullptr;
  TTBItemContainer* FRootItem;
  TOwnActionManager* FActionList;
  TKXAction* FAcColorScheme;
  TKXAction* FAcColorSchemes[7];
  QMenu* FColorSchemeMenu;
  TKXAction* FAcSettings;
  bool FLastDragAccept = false;
  TRect FIniBoundsRect;
  TSpTBXDock* FDckTop;
  TSpTBXDock* FDckBottom;
  TKxSpTBXToolbar* FTbFile;
  TKxSpTBXToolbar* FTbControl;
  TGeneratorDisplayFrame* FDisplay;
  TDropFiles* FDropFiles;
  int32_t FDisplaySettingsCookie = 0;
  bool FStateSavable = false;
};

// The generator's control window for a run with windows; none without one.
QWidget* CreateGeneratorControlForm(IFunctionGenerator* generator);
// The default layouts of the window's two toolbars.
void RegisterGeneratorToolbarLayouts();
