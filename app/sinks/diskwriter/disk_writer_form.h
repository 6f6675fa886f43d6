#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's control window: target name and naming options, stream format, file size
// limit, thinning and the stored-file maximum, with example names for the current settings.
// Typed values take effect when the field is left or Enter is pressed; numbers out of range are
// clamped.

#include "coregui/uibase/own_dialog.h"
#include "objectmodel/items/item_interfaces.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TSinkDiskWriter;

class TDiskWriterForm : public TOwnDialog {
 public:
  // The writer is not owned; it tells the window when it goes (DiskWriterGone).
  TDiskWriterForm(TSinkDiskWriter* writer, QWidget* owner = nullptr);
  ~TDiskWriterForm() override;

  // The edit's text without its extension.
  QString FileName() const;
  void SetFileName(const QString& value);
  void DiskWriterChanged();
  // Asks for a file name in a save dialog; a confirmed name is applied.
  void SelectFile();
  void DiskWriterGone() { FDiskWriter = nullptr; }
  void UpdateExamples();
  void ApplyFileName();
  void ApplyFileSizeLimit();
  void ApplyStoreOneOfN();
  void StepStoreOneOfN(int step);
  void ApplyStoreMax();
  void StepStoreMax(int step);
  // The close button: a modal window closes only with an accepted name, or with none when the
  // user cancels the error box.
  void CloseClicked();

  QTabWidget* pcOptions = nullptr;
  QWidget* tsMain = nullptr;
  QWidget* tsExtra = nullptr;
  // Why the writer stopped, while it has.
  QLabel* lblStopped = nullptr;
  QLineEdit* edtFileName = nullptr;
  QToolButton* btSelectFile = nullptr;
  QToolButton* btnShowFolder = nullptr;
  QCheckBox* chkSerialNumber = nullptr;
  QCheckBox* chkDateTime = nullptr;
  QCheckBox* chkUseTemporaryFile = nullptr;
  QLabel* lblExample = nullptr;
  QLabel* lblExample2 = nullptr;
  QComboBox* cbFormat = nullptr;
  QCheckBox* chkAllSources = nullptr;
  QCheckBox* chkAllStreams = nullptr;
  QComboBox* cbLimitFileSizeTo = nullptr;
  QLineEdit* seStoreOneOfEvery = nullptr;
  QLineEdit* seStoreMax = nullptr;
  QCheckBox* chkDeleteOnMaxStored = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Fill();
  // Puts the current format's options frame on tsExtra, or hides the tab without one.
  void ShowOptionsFrame();
  // The size limit's presets, the current one chosen, and its text.
  void FillFileSizeLimits();
  // The boxes without handlers of their own act through the writer's items.
  void BindItemActions();
  ComPtr<IKxProperty> WriterProperty(const char* name) const;
  void ApplyRememberedPlace();
  QString ExampleList(const QString& name, int32_t source) const;

  TSinkDiskWriter* FDiskWriter;
  QPointer<QWidget> FShownOptionFrame;  // owned by its format
  bool FFilling = false;
  // A refused name's box takes the focus from the name box, whose focus loss would apply the same
  // name again and show a second box.
  bool FApplyingFileName = false;
};

// Installs the writer's control-window runners (the modeless window and the modal question for
// a base name).
void InstallDiskWriterForm();
