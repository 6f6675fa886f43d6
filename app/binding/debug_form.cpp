/*
 * Shows a device's debug values in a two-column table and sends typed text, key steps and loaded
 * numbers to the device, then displays the number the set call returned. The row number doubles as
 * the device's value index, so RefreshValues fills the rows in index order and nothing may sort or
 * drop rows. Writes made by the code run with the table's signals blocked, which leaves
 * itemChanged to mean an edit by the user. Actions and edits run inside Guarded, so a bad number
 * or a failed call ends in a message.
 */
#include "binding/debug_form.h"

#include "binding/hidden_requests.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"
#include "core/objects/exception.h"
#include "core/resources/app_ini.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/form_placement.h"
#include "core/resources/ini_int64.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/own_action_manager.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kFormSection = QStringLiteral("LibKorvexDebugWindow");
const QString kAutoLoadKey = QStringLiteral("AutoLoad");
const QString kValuesSection = QStringLiteral("LibKorvexDebugFormValues");
const QString kIniFilter = QStringLiteral("INI files (*.ini)");
constexpr int kKeyColumn = 0;
constexpr int kValueColumn = 1;

// Blanks around the number are accepted. The base is fixed at 10, so "010" reads as 10 and "0x10"
// raises the error, which quotes the text as it was typed.
int64_t ParseDecimal(const QString& text) {
  bool ok = false;
  const int64_t value = text.trimmed().toLongLong(&ok, 10);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

// The tool-bar images of the shared image list: load, save, save as, refresh.
constexpr int kLoadImage = 173, kSaveImage = 183, kSaveAsImage = 184, kRefreshImage = 182;
}  // namespace

// Catches what derives from std::exception and then returns normally, so the caller goes on after
// the message. Code that must know whether the action finished has to set a variable inside it, as
// eventFilter does.
template <class F>
void TLibKorvexDebugFrm::Guarded(F&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}

TLibKorvexDebugFrm::TLibKorvexDebugFrm(QWidget* parent)
    : TOwnForm(parent),
      ValueListEditor(new QTableWidget(0, 2, this)),
      chkAutoLoad(new QCheckBox(QStringLiteral("Auto load"), this)),
      FToolbar(new QToolBar(this)) {
  ValueListEditor->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
  ValueListEditor->horizontalHeader()->setStretchLastSection(true);
  ValueListEditor->verticalHeader()->hide();
  // The filter sees key presses before the table does, which is what lets StepValue take over the
  // paging keys.
  ValueListEditor->installEventFilter(this);
  FToolbar->setMovable(false);
  FToolbar->setFloatable(false);

  const int iconSize = ScaleImageSize(16);
  const TKxImageList* images = TGlobalImageLists::GetImageList(iconSize, iconSize);
  // Shortcuts reach the actions through the manager the window owns.
  auto* actions = new TOwnActionManager(this);
  // The spec holds a reference to the member pointer, so the loop below creates each action and
  // stores it in its field in one step.
  struct ActionSpec {
    TKXAction*& action;
    const char* caption;
    const char* shortcut;
    int image;
  };
  for (const ActionSpec& spec :
       {ActionSpec{FAcLoad, "Load...", "CTRL+O", kLoadImage}, ActionSpec{FAcSave, "Save", "CTRL+S", kSaveImage},
        ActionSpec{FAcSaveAs, "Save as...", "CTRL+SHIFT+S", kSaveAsImage},
        ActionSpec{FAcRefresh, "Refresh", "F5", kRefreshImage}}) {
    spec.action = new TKXAction(QString::fromLatin1(spec.caption), this);
    spec.action->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
    spec.action->setIcon(QPixmap::fromImage(images->Image(spec.image)));
    FToolbar->addAction(spec.action);
    actions->AddAction(spec.action);
  }
  FToolbar->addSeparator();
  FToolbar->addAction(FAcAlwaysOnTop);
  connect(FAcLoad, &QAction::triggered, this, [this] { Guarded([this] { acLoadExecute(); }); });
  connect(FAcSave, &QAction::triggered, this, [this] { Guarded([this] { SaveValues(DefaultFileName()); }); });
  connect(FAcSaveAs, &QAction::triggered, this, [this] { Guarded([this] { acSaveAsExecute(); }); });
  connect(FAcRefresh, &QAction::triggered, this, [this] { Guarded([this] { RefreshValues(); }); });
  // This is clicked and not toggled, so the setChecked from the INI file further down loads
  // nothing. Ticking the box by hand loads the default file at once; clearing it does nothing.
  connect(chkAutoLoad, &QCheckBox::clicked, this, [this] {
    if (chkAutoLoad->isChecked() && FDeviceHandle != 0) Guarded([this] { LoadValues(DefaultFileName()); });
  });
  connect(ValueListEditor, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() == kValueColumn) ValueListEditorValidate(item->row(), item->text());
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FToolbar);
  layout->addWidget(ValueListEditor);
  layout->addWidget(chkAutoLoad);

  TAppIniAccess ini;
  IniReadFormBounds(*ini, kFormSection, this);
  chkAutoLoad->setChecked(ini->ReadBool(kFormSection, kAutoLoadKey, false));
}

TLibKorvexDebugFrm::~TLibKorvexDebugFrm() {
  try {
    TAppIniAccess ini;
    WriteFormPlacement(*ini, kFormSection, this);
    ini->WriteBool(kFormSection, kAutoLoadKey, chkAutoLoad->isChecked());
    ini->UpdateFile();
  } catch (...) {
    // Losing the placement must not stop the instrument from closing.
  }
}

// Setting the same handle again neither rereads nor reloads. The refresh has to come before the
// load, because LoadValues walks the rows that exist. Handle 0 empties the table and loads
// nothing.
void TLibKorvexDebugFrm::SetDeviceHandle(uint32_t value) {
  if (value == FDeviceHandle) return;
  FDeviceHandle = value;
  RefreshValues();
  if (chkAutoLoad->isChecked() && FDeviceHandle != 0) LoadValues(DefaultFileName());
}

void TLibKorvexDebugFrm::RefreshValues() {
  // Filling the cells would otherwise raise itemChanged, and the numbers just read would be sent
  // back to the device.
  const QSignalBlocker blocker(ValueListEditor);
  ValueListEditor->setRowCount(0);
  if (FDeviceHandle == 0) return;
  setWindowTitle(QStringLiteral("%1 (%2)")
                     .arg(KorvexHwDeviceGetName(FDeviceHandle))
                     .arg(LibKorvex().device_get_serial_number(FDeviceHandle)));
  const uint32_t count = HiddenGetDebugValueCount(FDeviceHandle);
  for (uint32_t i = 0; i < count; ++i) {
    const int row = ValueListEditor->rowCount();
    ValueListEditor->insertRow(row);
    auto* key = new QTableWidgetItem(HiddenGetDebugValueName(FDeviceHandle, i));
    // The name is the key that LoadValues and SaveValues use in the INI file, so the user may not
    // edit it.
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    ValueListEditor->setItem(row, kKeyColumn, key);
    ValueListEditor->setItem(row, kValueColumn,
                             new QTableWidgetItem(QString::number(HiddenGetDebugValue(FDeviceHandle, i))));
  }
}

QString TLibKorvexDebugFrm::DefaultFileName() const {
  return QStringLiteral("%1_%2.ini")
      .arg(KorvexHwDeviceGetNameShortest(FDeviceHandle))
      .arg(LibKorvex().device_get_serial_number(FDeviceHandle));
}

// Walks the table and not the file, so entries whose names the device does not have are ignored. A
// rejected value shows its message inside ValueListEditorValidate and the loop goes on with the
// next row.
void TLibKorvexDebugFrm::LoadValues(const QString& fileName) {
  const TMemIniFile ini(fileName);
  for (int row = 0; row < ValueListEditor->rowCount(); ++row) {
    const int64_t current = ParseDecimal(ValueListEditor->item(row, kValueColumn)->text());
    const int64_t value =
        IniReadIntegerHex(ini, kValuesSection, ValueListEditor->item(row, kKeyColumn)->text(), current);
    // With 5 in the row, a 9 in the file is sent and a 5 is not. The number goes through text so
    // that loading takes the same path as typing.
    if (value != current) ValueListEditorValidate(row, QString::number(value));
  }
}

// The table is parsed completely before UpdateFile, so a cell that is not a number raises its
// error before that call is reached.
void TLibKorvexDebugFrm::SaveValues(const QString& fileName) {
  TMemIniFile ini(fileName);
  ini.Clear();
  for (int row = 0; row < ValueListEditor->rowCount(); ++row)
    IniWriteInt64(ini, kValuesSection, ValueListEditor->item(row, kKeyColumn)->text(),
                  ParseDecimal(ValueListEditor->item(row, kValueColumn)->text()));
  ini.UpdateFile();
}

// The cell gets the number the set call returns, which may differ from the one typed. If parsing
// or setting raises, SetRowValue is not reached and the typed text stays.
void TLibKorvexDebugFrm::ValueListEditorValidate(int row, const QString& text) {
  Guarded([&] { SetRowValue(row, HiddenSetDebugValue(FDeviceHandle, uint32_t(row), ParseDecimal(text))); });
}

void TLibKorvexDebugFrm::SetRowValue(int row, int64_t value) {
  // Without the blocker, setText would raise itemChanged and the value just set would be sent once
  // more.
  const QSignalBlocker blocker(ValueListEditor);
  ValueListEditor->item(row, kValueColumn)->setText(QString::number(value));
}

// Steps from the device's present value, not from the cell's text. At a maximum of 10, Page Up
// sends 10 again and still returns true, so the table does not page at the limit. False means no
// current row or a key that is not handled here.
bool TLibKorvexDebugFrm::StepValue(int key) {
  const int row = ValueListEditor->currentRow();
  if (row < 0) return false;
  const auto index = uint32_t(row);
  int64_t value = HiddenGetDebugValue(FDeviceHandle, index);
  switch (key) {
    case Qt::Key_PageUp:
      if (value < HiddenGetDebugValueMax(FDeviceHandle, index)) ++value;
      break;
    case Qt::Key_PageDown:
      if (HiddenGetDebugValueMin(FDeviceHandle, index) < value) --value;
      break;
    // End goes to the lowest value and Home to the highest, in line with Page Up raising and Page
    // Down lowering.
    case Qt::Key_End: value = HiddenGetDebugValueMin(FDeviceHandle, index); break;
    case Qt::Key_Home: value = HiddenGetDebugValueMax(FDeviceHandle, index); break;
    default: return false;
  }
  SetRowValue(row, HiddenSetDebugValue(FDeviceHandle, index, value));
  return true;
}

bool TLibKorvexDebugFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ValueListEditor || event->type() != QEvent::KeyPress) return TOwnForm::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const int row = ValueListEditor->currentRow();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0 && ValueListEditor->currentColumn() == kValueColumn) {
    // Enter sends the cell again even when its text did not change, a case in which itemChanged
    // stays silent. Returning false lets the table handle the key as well.
    ValueListEditorValidate(row, ValueListEditor->item(row, kValueColumn)->text());
    return false;
  }
  // Stays false when StepValue raises, so the key then goes on to the table.
  bool handled = false;
  Guarded([&] { handled = StepValue(key); });
  // A handled key does not move the grid.
  return handled;
}

void TLibKorvexDebugFrm::acLoadExecute() {
  QFileDialog dialog(this, QString(), QDir::currentPath(), kIniFilter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (DialogPresenter().ExecuteDialog(dialog) && !dialog.selectedFiles().isEmpty())
    LoadValues(dialog.selectedFiles().first());
}

void TLibKorvexDebugFrm::acSaveAsExecute() {
  QFileDialog dialog(this, QString(), QDir::current().filePath(DefaultFileName()), kIniFilter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Qt appends this when the typed name has no suffix.
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  if (DialogPresenter().ExecuteDialog(dialog) && !dialog.selectedFiles().isEmpty())
    SaveValues(dialog.selectedFiles().first());
}
