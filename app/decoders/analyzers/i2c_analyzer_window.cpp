/*
 * Adds an address list page and two sink actions to the shared analyzer window. Tool bar actions
 * call the sink, which reports state back by enabling or checking the actions. Edits of the
 * address list, from a dialog, a file or a drop, build a new map and hand it to SetAddressNames,
 * which replaces both the map and the visible rows. The sink reads that map at its next decoding,
 * so a changed name does not alter lines already in the log.
 */
#include "decoders/analyzers/i2c_analyzer_window.h"

#include "decoders/analyzers/i2c_analyzer_sink.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/values/expression_front_ends.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kMaxNameLength = 50;

// The action belongs to owner, not to the tool bar that shows it; the caller connects it.
TKXAction* I2CAction(QWidget* owner, const QString& caption, QToolBar* bar) {
  auto* action = new TKXAction(owner);
  action->setText(caption);
  bar->addAction(action);
  return action;
}

QString IniFilter() { return UIString(KXID_INI_FILES) + QStringLiteral(" (*.ini)"); }

}  // namespace

TI2CAnalyzerWindow::TI2CAnalyzerWindow(TSinkI2CAnalyzer* ASink)
    : TAnalyzerWindow([ASink](const QString& name) {
        // Captures the parameter because FSink is not initialised until the base constructor has
        // returned. The item list is tested, as the sink may have none at the time of the call.
        if (TKxInterfaceItemListObjectForward* items = ASink->InterfaceItems()) items->Changed(name);
      }),
      FSink(ASink),
      FAcSwapInputs(new TKXAction(this)),
      FAcCollectData(new TKXAction(this)) {
  setAcceptDrops(true);
  FAcSwapInputs->setText(UIString(KXID_SWAP_INPUTS));
  // Matches the sink's SwapInputs item, which also starts disabled; SourceConnected enables both.
  FAcSwapInputs->setEnabled(false);
  FAcCollectData->setText(UIString(KXID_GRID_COLLECT));
  FAcCollectData->setCheckable(true);
  // Has to equal the sink's initial FCollectData, because the handler below inverts the sink's
  // value while the click inverts the button's.
  FAcCollectData->setChecked(true);
  connect(FAcSwapInputs, &QAction::triggered, this, [this] { FSink->SwapInputs(); });
  // By the time triggered arrives the button has already toggled. From true, a click unchecks it,
  // the sink goes to false and its setChecked(false) changes nothing more.
  connect(FAcCollectData, &QAction::triggered, this, [this] { FSink->SetCollectData(!FSink->CollectData()); });
  // The order here is the order in the tool bar.
  for (QAction* action : {static_cast<QAction*>(ClearAction()), static_cast<QAction*>(FAcSwapInputs),
                          static_cast<QAction*>(AutoScrollAction()), static_cast<QAction*>(FAcCollectData),
                          static_cast<QAction*>(SaveAction()), static_cast<QAction*>(AlwaysOnTopAction()),
                          static_cast<QAction*>(ActionHelp())})
    LogToolBar()->addAction(action);

  auto* page = new QWidget(Pages());
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QToolBar* bar = NewPageToolBar(page);
  connect(I2CAction(this, UIString(KXID_INSERT), bar), &QAction::triggered, this, [this] { AddAddress(); });
  connect(I2CAction(this, UIString(KXID_EDIT), bar), &QAction::triggered, this, [this] { EditName(); });
  connect(I2CAction(this, UIString(KXID_DELETE), bar), &QAction::triggered, this, [this] { DeleteAddress(); });
  connect(I2CAction(this, UIString(KXID_LOAD) + "...", bar), &QAction::triggered, this, [this] {
    QFileDialog dialog(this, QString(), QString(), IniFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (DialogPresenter().ExecuteDialog(dialog) && !dialog.selectedFiles().isEmpty())
      LoadAddressNames(dialog.selectedFiles().first());
  });
  connect(I2CAction(this, UIString(KXID_SAVE_FILE), bar), &QAction::triggered, this, [this] {
    QFileDialog dialog(this, QString(), QString(), IniFilter());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets ".ini", which is also what a later drop of the file
    // requires.
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    if (DialogPresenter().ExecuteDialog(dialog) && !dialog.selectedFiles().isEmpty())
      SaveAddressNames(dialog.selectedFiles().first());
  });
  bar->addAction(ActionHelp());
  FList = new QTreeWidget(page);
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({UIString(KXID_ELEMENT_ADDRESS), UIString(KXID_ALIAS)});
  FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { EditName(); });
  layout->addWidget(bar);
  layout->addWidget(FList);
  Pages()->addTab(page, UIString(KXID_I2C_ADDRESS_LIST));
}

// The one place that changes FNames and the rows, which keeps them equal; change the list through
// it. The rows are created anew, so item pointers obtained earlier are invalid afterwards and the
// current row is lost.
void TI2CAnalyzerWindow::SetAddressNames(const TI2CAddressNames& names) {
  FNames = names;
  FList->clear();
  // Column 0 holds the key and column 1 the name; EditName and DeleteAddress rely on this to find
  // the map entry.
  for (auto it = FNames.cbegin(); it != FNames.cend(); ++it)
    FList->addTopLevelItem(new QTreeWidgetItem(QStringList{it.key(), it.value()}));
}

void TI2CAnalyzerWindow::AddAddress() {
  TEditForm form(this);
  form.setWindowTitle(UIString(KXID_I2C_ADD_ADDRESS));
  // The dialog is given the integer type and the range, so the conversion below has no range check
  // of its own.
  form.FValidateType = vtInteger;
  form.FMin = kI2CAddressMin;
  form.FMax = kI2CAddressMax;
  if (!DialogPresenter().ExecuteDialog(form)) return;
  // The text is evaluated as an expression, which can throw; the exception ends here as a message
  // and the list stays unchanged.
  try {
    const QString key = I2CAddressKey(uint32_t(EvaluateToInt(form.Edit->text())));
    // Compared by key, so an address counts as a duplicate however it was typed: decimal 80
    // collides with an entry ending in 050.
    if (FNames.contains(key)) {
      MessageDlgIDs({KXID_ALREADY_IN_LIST}, TMessageKind::Warning, Buttons({mbOK}), 0, {key});
      return;
    }
    TI2CAddressNames names = FNames;
    names.insert(key, QString());
    SetAddressNames(names);
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}

void TI2CAnalyzerWindow::EditName() {
  // There is no current row in an empty list or right after a rebuild.
  QTreeWidgetItem* item = FList->currentItem();
  if (!item) return;
  TEditForm form(this);
  form.setWindowTitle(UIString(KXID_I2C_NAME));
  form.Edit->setMaxLength(kMaxNameLength);
  form.Edit->setText(item->text(1));
  if (!DialogPresenter().ExecuteDialog(form)) return;
  TI2CAddressNames names = FNames;
  // The key comes from an existing row, so this overwrites its entry and adds none. An empty name
  // is stored as such.
  names[item->text(0)] = form.Edit->text();
  SetAddressNames(names);
}

void TI2CAnalyzerWindow::DeleteAddress() {
  if (QTreeWidgetItem* item = FList->currentItem()) {
    TI2CAddressNames names = FNames;
    // Names for an address live only in this map, so removing the key drops the name without
    // asking.
    names.remove(item->text(0));
    SetAddressNames(names);
  }
}

bool TI2CAnalyzerWindow::LoadAddressNames(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.isFile() || !info.isReadable()) {
    MessageDlgIDs({KXID_CANNOT_OPEN_THE_FILE}, TMessageKind::Error);
    return false;
  }
  // Replaces the whole list instead of merging: a readable file without the section leaves it
  // empty.
  SetAddressNames(I2CAddressNamesFromIni(TMemIniFile(fileName)));
  return true;
}

bool TI2CAnalyzerWindow::SaveAddressNames(const QString& fileName) {
  try {
    // Opened on the target file, so that sections other than the address list survive when an
    // existing file is saved over.
    TMemIniFile ini(fileName);
    WriteI2CAddressNames(FNames, ini);
    // Writes the changed sections to disk; a failure reported by exception becomes a message and a
    // false result.
    ini.UpdateFile();
    return true;
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
    return false;
  }
}

// Returns the first local file with the suffix "ini" and ignores the rest of the drop; an empty
// string means there is none.
QString TI2CAnalyzerWindow::DroppedIniFile(const QMimeData* data) const {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix() == QLatin1String("ini")) return url.toLocalFile();
  return {};
}

void TI2CAnalyzerWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers no drop to a widget that did not accept the drag, so other content is turned away
  // here.
  if (!DroppedIniFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TI2CAnalyzerWindow::dropEvent(QDropEvent* event) {
  const QString file = DroppedIniFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  LoadAddressNames(file);
}
