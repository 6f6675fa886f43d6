#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The layout pages of the instrument and channel toolbars: a list of every command the toolbar
// may hold (a separator, a blank separator, then each item with its image and caption) dragged
// onto and off a sample toolbar, and the named layouts ("schemes"): the registered ones, the
// user's own, and "User" for a layout changed by hand; Save as and Delete for the user's.

#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_values.h"

#include <QListWidget>
#include <QStringList>

#include <memory>

class QComboBox;
class QPushButton;
class TKxSpTBXToolbar;
class TOwnActionManager;
class TTBItemContainer;
class TToolbarFrame;

// The commands, dragged onto the sample toolbar; an item dropped here leaves the toolbar.
class TKxSpTBXCustomizeCommandsForm : public QListWidget {
  Q_OBJECT

 public:
  TKxSpTBXCustomizeCommandsForm(TToolbarFrame& frame, QWidget* parent);

 protected:
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TToolbarFrame& FFrame;
};

class TToolbarFrame : public TSettingsFrame, public TToolbarFrameValues {
  Q_OBJECT

 public:
  // iniIdentifier: the toolbar's name in the INI and among the registered layouts.
  TToolbarFrame(const QString& iniIdentifier, QWidget* parent = nullptr);
  ~TToolbarFrame() override;

  static const QString& UserScheme();

  // The sample toolbar's items as a layout text; setting one places it on the sample toolbar.
  QString GetCurrentSelection() const override;
  void SetCurrentSelection(const QString& layout);

  TKxSpTBXToolbar* Toolbar() const { return FToolbar; }
  TKxSpTBXCustomizeCommandsForm* Commands() const { return FCommands; }
  QComboBox* Schemes() const { return FSchemes; }
  QPushButton* DeleteButton() const { return FDelete; }
  // Every item the toolbar may hold that is not on the sample toolbar.
  TTBItemContainer& CustomizerItems() const { return *FCustomizerItems; }

  // What a user's drag does: the command of a list row onto the sample toolbar before position,
  // and an item of the sample toolbar back to the commands. Each marks the layout as "User".
  void DropCommand(int row, int position);
  void RemoveFromToolbar(QAction* item);

  void PickScheme(const QString& name);
  // The edit form asks for the name; false when cancelled.
  bool SaveAs();
  void DeleteScheme();
  // An error text for a proposed name, empty when it may be used; asks before overwriting.
  virtual QString ValidateSchemeName(const QString& name);

  void Apply() override;
  void Cancel() override;

 protected:
  // Fills the customizer with every item the toolbar may hold.
  virtual void FillCustomizer() {}
  // Makes the page's items ready: action items carry no shortcut, controls are disabled.
  void FinishCustomizer();
  TOwnActionManager& PageActions() const { return *FPageActions; }
  void DoLoad(TMemIniFile& ini) override;
  void DoSave(TMemIniFile& ini) override;

 private:
  friend class TKxSpTBXCustomizeCommandsForm;
  void BeginUpdate();
  void EndUpdate();
  void Reset();
  void RefillCommands();
  void ToolbarChangedByUser();
  void UpdateDeleteButton();
  bool IsRegisteredScheme(const QString& name) const;
  QString UniqueSeparatorName(bool blank) const;
  QAction* CommandItem(int row) const;

  QString FIniIdentifier;
  QStringList FStdProfileNames;
  TKxSpTBXToolbar* FToolbar;
  TKxSpTBXCustomizeCommandsForm* FCommands;
  QComboBox* FSchemes;
  QPushButton* FDelete;
  QPushButton* FSaveAs;
  std::unique_ptr<TOwnActionManager> FPageActions;
  TTBItemContainer* FCustomizerItems;
  int FUpdateCount = 0;
  bool FChanged = false;
  QString FSelectionOriginal, FSelectionLastApplied, FProfileIDOriginal;
};

class TToolbarFrameInstrument : public TToolbarFrame {
  Q_OBJECT
 public:
  explicit TToolbarFrameInstrument(QWidget* parent = nullptr);

 protected:
  void FillCustomizer() override;
};

class TToolbarFrameChannel : public TToolbarFrame {
  Q_OBJECT
 public:
  explicit TToolbarFrameChannel(QWidget* parent = nullptr);

 protected:
  void FillCustomizer() override;
};
