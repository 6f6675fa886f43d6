/*
 * Shows a collection of measurements in reverse order, so list row 0 is the collection's last
 * entry. CreateControl takes the collection from the property's value once, before binding the
 * item, and UpdateValue derives the row count from it. Later changes reach PropertyChanged, which
 * replays the collection's recorded changes on the model and then lets the base class refresh the
 * cells. The popup, shortcut and double-click commands act on the measurement objects and leave
 * the model alone; the list follows through the change notices.
 */
#include "ui/editrows/measurements_row.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/item_interfaces.h"
#include "signals/signal_interfaces.h"
#include "ui/file_location.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

#include <cmath>

namespace {

constexpr int kMinimumHeight = 325, kMinimumHeightAdvanced = 175;
const QString kMark = QStringLiteral("\u2022");
const QString kCheck = QStringLiteral("\u2713");

QString StateText(IMeasurement* m) {
  switch (m->GetState()) {
    case msQueuedForDownload: return UIString(KXID_QUEUED_FOR_DOWNLOAD);
    case msDownloading: {
      // A progress the instrument did not report reads as none.
      const double progress = std::isfinite(m->GetProgress()) ? m->GetProgress() : 0;
      // Rounded to the nearest whole percent: a progress of 0.426 reads 43%. The value must be
      // finite here, since rounding a NaN to an integer gives no defined number.
      return QString::number(std::llrint(progress * 100)) + QLatin1Char('%');
    }
    case msQueuedForDelete: return UIString(KXID_QUEUED_FOR_DELETION);
    case msError: return UIString(KXID_ERROR) + QStringLiteral(": ") + m->GetStateMessage();
    default: return QString();
  }
}

bool AskToDelete(uint32_t question) {
  return MessageDlgIDs({question, KXID_CONTINUE_QUESTION}, TMessageKind::Confirmation, Buttons({mbYes, mbNo}), 0, {},
                       true, false) != mrNo;
}

}  // namespace

TKxPropertyEditRowFrameMeasurements::TKxPropertyEditRowFrameMeasurements(QWidget* owner, bool AInstrumentColomn)
    : TKxPropertyEditRowFrameListView(owner), FInstrumentColomn(AInstrumentColomn) {
  lvPropertyValue->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A minimum other than zero also makes this a stretchable row in TKxObjectEditRows, so the list
  // receives spare height.
  setMinimumHeight(kMinimumHeight);
  AddColumn(UIString(KXID_MEASUREMENT), 300);
  // This optional column moves the ones after it up by one; CellText takes that shift back out.
  if (FInstrumentColomn) AddColumn(UIString(KXID_INSTRUMENT), 150);
  AddColumn(kMark, 20);
  AddColumn(UIString(KXID_LOCAL), 70);
  AddColumn(UIString(KXID_NETWORK), 70);
  AddColumn(QString(), 70);
  Model->CellText = [this](int row, int column) { return CellText(row, column); };
  Model->RowBold = [this](int row) {
    const ComPtr<IMeasurement> m = MeasurementAt(row);
    // A row without a measurement counts as bold too, which does not show because CellText leaves
    // its cells empty.
    return !m || !m->GetViewed();
  };
  connect(lvPropertyValue, &QAbstractItemView::doubleClicked, this,
          [this] { RunControlEvent([this] { MeasurementsDblClick(); }); });
  AddMenuItem(UIString(KXID_DELETE), QKeySequence(Qt::Key_Delete), [this] { DeleteSelectedMeasurements(); });
  // Plain letters can serve as shortcuts because AddMenuItem confines them to the list; typing V
  // in an edit field elsewhere does not trigger this.
  AddMenuItem(UIString(KXID_MARK_AS_VIEWED), QKeySequence(Qt::Key_V), [this] { SetSelectedViewed(true); });
  AddMenuItem(UIString(KXID_MARK_AS_UNVIEWED), QKeySequence(Qt::Key_U), [this] { SetSelectedViewed(false); });
  AddMenuItem(UIString(KXID_DELETE_ALL_MEASUREMENTS), QKeySequence(), [this] { DeleteAllMeasurements(); });
  AddMenuItem(UIString(KXID_SELECT_MEASUREMENTS_10067D), QKeySequence(), [this] { SelectMeasurements(); });
  FMenuItemOpenFileLocation =
      AddMenuItem(UIString(KXID_OPEN_FILE_LOCATION), QKeySequence(), [this] { OpenFileLocation(); });
  connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { RunControlEvent([this] { MeasurementsPopup(); }); });
}

TKxPropertyEditRowFrameMeasurements* TKxPropertyEditRowFrameMeasurements::CreateControl(IKxInterfaceItem* AItem,
                                                                                        QWidget* AParent,
                                                                                        bool AInstrumentColomn) {
  auto* row = new TKxPropertyEditRowFrameMeasurements(AParent, AInstrumentColomn);
  row->setObjectName(RunTimeControlName(row));
  // The list is the one the property holds when the row is made.
  if (const ComPtr<IKxProperty> property = AItem ? QueryAs<IKxProperty>(AItem) : nullptr)
    if (const ComPtr<IInterface> value = VarToInterface(property->GetValue()))
      row->FMeasurements = QueryAs<IMeasurements>(value.get());
  // UpdateValue counts the entries of FMeasurements, so the collection has to be in place before
  // the item is bound; without it the list shows 0 rows.
  row->SetItem(AItem);
  return row;
}

ComPtr<IMeasurement> TKxPropertyEditRowFrameMeasurements::MeasurementAt(int i) const {
  if (!FMeasurements) return nullptr;
  const int n = FMeasurements->GetMeasurementsCount();
  // With 5 measurements, row 0 gives 4 and row 4 gives 0. Row 5 gives -1 and row -1 gives 5, both
  // rejected below, so callers can pass the -1 of FirstSelected or ItemIndex straight in.
  const int k = n - i - 1;
  return k >= 0 && k < n ? FMeasurements->GetMeasurement(k) : nullptr;
}

QString TKxPropertyEditRowFrameMeasurements::CellText(int row, int column) const {
  const ComPtr<IMeasurement> m = MeasurementAt(row);
  if (!m) return QString();
  if (column == 0) return m->GetName();
  // The decrement happens only when the instrument column exists. The mark is column 1 without it
  // and column 2 with it, and the switch below sees 1 in both layouts.
  if (FInstrumentColomn && --column == 0) {
    const ComPtr<IStandaloneInstrument> instrument = m->GetInstrument();
    return instrument ? instrument->GetName(0, TNameFlags(nfAliasIfAvailable | nfShort)) : QString();
  }
  switch (column) {
    case 1: return m->GetViewed() ? QString() : kMark;
    case 2: return m->GetLocal() ? kCheck : QString();
    case 3: return m->GetRemote() ? kCheck : QString();
    case 4: return StateText(m.get());
    default: return QString();
  }
}

QList<ComPtr<IMeasurement>> TKxPropertyEditRowFrameMeasurements::SelectedMeasurements() const {
  // Collects the objects and not their row numbers: deleting or marking one may shift the rows
  // while the caller is still looping, but the collected measurements stay the same.
  QList<ComPtr<IMeasurement>> result;
  for (int row : SelectedItems())
    if (ComPtr<IMeasurement> m = MeasurementAt(row)) result << m;
  return result;
}

void TKxPropertyEditRowFrameMeasurements::UpdateValue() {
  SyncItemCount(FMeasurements ? FMeasurements->GetMeasurementsCount() : 0);
}

void TKxPropertyEditRowFrameMeasurements::PropertyChanged() {
  if (FMeasurements) {
    for (const TMeasurementsChange& change : FMeasurements->GetMeasurementsChanges()) {
      // Read anew for each change, because the one before may have altered it. With 5 rows, an
      // entry added at index 5 becomes row 0 and one added at index 0 becomes row 5; deleting
      // index 4 removes row 0.
      const int count = Model->ItemCount();
      switch (change.ChangeType) {
        case mctMultiAddDelete: Model->SetItemCount(FMeasurements->GetMeasurementsCount()); break;
        case mctAdded:
          // Positions outside the list are ignored; the count check below repairs the list.
          if (change.Index >= 0 && change.Index <= count) Model->InsertItemAt(count - change.Index);
          break;
        case mctDeleted:
          if (change.Index >= 0 && change.Index < count) Model->DeleteItemAt(count - change.Index - 1);
          break;
        default: break;
      }
    }
    // A reset costs the selection, so it is made only if the replayed changes did not lead to the
    // real count.
    if (Model->ItemCount() != FMeasurements->GetMeasurementsCount())
      Model->SetItemCount(FMeasurements->GetMeasurementsCount());
  }
  // Has to come after the replay: UpdateValue then finds the counts equal and merely redraws.
  // Called first, it would reset the list, and the replay would apply the same changes a second
  // time. The base call does nothing while control events are held; the replay above runs even
  // then.
  TKxPropertyEditRowFrameListView::PropertyChanged();
}

void TKxPropertyEditRowFrameMeasurements::SetAdvanced(bool value) {
  TKxPropertyEditRowFrameListView::SetAdvanced(value);
  // In advanced mode the other rows are shown too and the list gives them room.
  setMinimumHeight(value ? kMinimumHeightAdvanced : kMinimumHeight);
}

void TKxPropertyEditRowFrameMeasurements::MeasurementsDblClick() {
  if (!FMeasurements) return;
  // For a standalone owner, the collection is selected before the single measurement; any other
  // owner skips this step.
  if (const ComPtr<IInterface> owner = FMeasurements->GetOwner())
    if (const ComPtr<IStandaloneMeasurements> standalone = QueryAs<IStandaloneMeasurements>(owner.get()))
      standalone->Select();
  if (const ComPtr<IMeasurement> m = MeasurementAt(ItemIndex())) m->Select();
}

void TKxPropertyEditRowFrameMeasurements::MeasurementsPopup() {
  // With nothing selected the row is -1, the measurement is null and the entry is disabled. With
  // several selected, the topmost one, which is the last in the collection, decides.
  const ComPtr<IMeasurement> first = MeasurementAt(FirstSelected());
  FMenuItemOpenFileLocation->setEnabled(first && first->GetLocal());
}

void TKxPropertyEditRowFrameMeasurements::SetSelectedViewed(bool viewed) {
  for (const ComPtr<IMeasurement>& m : SelectedMeasurements()) m->SetViewed(viewed);
}

void TKxPropertyEditRowFrameMeasurements::DeleteSelectedMeasurements() {
  // An empty selection asks no question. The selection is read after the answer, so what counts is
  // what is selected then.
  if (FirstSelected() < 0 || !AskToDelete(KXID_DELETE_THE_SELECTED_MEASUREMENTS)) return;
  for (const ComPtr<IMeasurement>& m : SelectedMeasurements()) m->Delete();
}

void TKxPropertyEditRowFrameMeasurements::DeleteAllMeasurements() {
  // Works on the whole collection, whatever is selected.
  if (AskToDelete(KXID_DELETE_ALL_MEASUREMENTS_10068F) && FMeasurements) FMeasurements->DeleteAll();
}

void TKxPropertyEditRowFrameMeasurements::SelectMeasurements() {
  const QList<ComPtr<IMeasurement>> selected = SelectedMeasurements();
  if (selected.isEmpty()) return;
  // The topmost measurement is selected last, even if it was already selected in the loop or is
  // local. With A and C not local and B local, the calls are A, C, A.
  for (const ComPtr<IMeasurement>& m : selected)
    if (!m->GetLocal()) m->Select();
  selected.first()->Select();
}

void TKxPropertyEditRowFrameMeasurements::OpenFileLocation() {
  if (const ComPtr<IMeasurement> first = MeasurementAt(FirstSelected())) ShowFileLocation(first->GetLocalFilename());
}
