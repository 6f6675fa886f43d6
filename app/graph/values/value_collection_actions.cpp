// SPDX-License-Identifier: GPL-3.0-or-later
// The table's actions: adding and selecting measurements, copying, and the dBm reference.

#include "graph/values/value_collection.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/edit_float_dialog.h"
#include "graph/values/measurement_list_dialog.h"

#include <QIcon>
#include <QPixmap>

#include <exception>
#include <limits>

namespace {

// A null image list, an index of -1 or an index past the end of the list gives an action without
// an icon, so callers pass their index unchecked.
TKXAction* NewAction(QObject* holder, const QString& caption, int32_t imageIndex, TKxImageList* images,
                     std::function<void()> execute) {
  auto* action = new TKXAction(caption, holder);
  if (images && imageIndex >= 0 && imageIndex < images->Count())
    action->setIcon(QIcon(QPixmap::fromImage(images->Image(imageIndex))));
  // Nothing may leave the event loop's handler: a failure (no clipboard, say) is reported.
  QObject::connect(action, &QAction::triggered, action, [action, execute = std::move(execute)] {
    // The action is also the context object of this connection, so Qt drops the handler together
    // with it and the captured pointer is not used afterwards.
    try {
      execute();
    } catch (const std::exception& e) {
      qWarning("%s failed: %s", qUtf8Printable(action->text()), e.what());
    }
  });
  return action;
}

}  // namespace

// Each handler captures the table as a plain pointer, so the actions must not be triggered once
// the table is gone.
void TValueCollection::CreateActions() {
  TCustomSink::CreateActions();
  acAddMeasurements = NewAction(ActionHolder(), UIString(KXID_ADD_MEASUREMENTS) + QStringLiteral("..."), -1,
                                FActionImages, [this] { AddMeasurementsExecute(); });
  acSelectMeasurements = NewAction(ActionHolder(), UIString(KXID_SELECT_MEASUREMENTS) + QStringLiteral("..."), 66,
                                   FActionImages, [this] { SelectMeasurementsExecute(); });
  acCopyToClipboard =
      NewAction(ActionHolder(), UIString(KXID_COPY_TO_CLIPBOARD), 10, FActionImages, [this] { CopyToClipboard(); });
  acDBmRefRes = NewAction(ActionHolder(), UIString(KXID_DBM_REFERENCE_RESISTANCE) + QStringLiteral("..."), 68,
                          FActionImages, [this] { DBmRefResExecute(); });
  UpdateAddMeasurementsAction();
}

// On cancel it returns false and leaves chosen untouched. Accepting with nothing ticked returns
// true with an empty list, so callers must tell the two apart by the result, not by the list.
bool TValueCollection::AskMeasurements(uint32_t captionID, TStdMeasurements offered, TStdMeasurements ticked,
                                       bool sizeable, std::vector<TStdMeasurement>& chosen) {
  TMeasurementListDialog dialog(UIString(captionID), offered, ticked, sizeable, FMeasurementImages);
  if (!ShowMeasurementListDialog(dialog)) return false;
  chosen = dialog.Ticked();
  return true;
}

void TValueCollection::AddMeasurementsExecute() {
  // Offers what is allowed but not yet shown: with allowed bits 0111 and shown bits 0010, the
  // dialog lists 0101.
  const TStdMeasurements addable = CurrentlyAllowedStdMeasurements() & ~FStdMeasurements;
  if (!addable) return;
  // The modal dialog runs an event loop in which other holders may release the table; this
  // reference keeps it alive until the choice is applied.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  std::vector<TStdMeasurement> chosen;
  if (!AskMeasurements(KXID_ADD_MEASUREMENTS, addable, 0, false, chosen)) return;
  // The set is tested again because it may have changed while the dialog was open.
  for (const TStdMeasurement m : chosen)
    if (!(FStdMeasurements & SetOf(m))) Add(m);
}

void TValueCollection::SelectMeasurementsExecute() {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  std::vector<TStdMeasurement> chosen;
  if (!AskMeasurements(KXID_SELECT_MEASUREMENTS, CurrentlyAllowedStdMeasurements(), FStdMeasurements, true, chosen))
    return;
  // The ticked measurements replace the whole set, so accepting an empty choice passes 0.
  TStdMeasurements set = 0;
  for (const TStdMeasurement m : chosen) set |= SetOf(m);
  SetStdMeasurements(set);
}

void TValueCollection::DBmRefResExecute() {
  double value = FDBmRefResistance;
  // The lower limit is the smallest positive normal double, which keeps 0 and negative values out,
  // as the setter refuses them. The dialog edits a local copy, so a cancel changes nothing.
  if (EditFloatDialog(UIString(KXID_DBM_REFERENCE_RESISTANCE), std::numeric_limits<double>::min(), 10000000, value))
    SetDBmRefResistance(value);
}
