/*
 * Carries out menu commands on the object of the clicked entry: taking members out of a
 * combination, closing an instrument and changing special settings. Each command asks the object
 * for the interface it needs and does nothing when it gets none. ExtractInstrument lists the
 * members in a dialog and gives the chosen ones to ExtractMembers, while the two segment commands
 * share EditSegmentSetting.
 */
#include "instrumentui/menus/instrument_commands.h"

#include "binding/device_list_item_unknown_origin.h"
#include "core/objects/kx_object.h"
#include "core/objects/numeric_helpers.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "coregui/uibase/object_select_form.h"
#include "instrumentui/menus/imenu_item.h"
#include "objectmodel/values/expression_front_ends.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "ui/special_hex_form.h"

#include <QLineEdit>
#include <QMenu>

#include <exception>

namespace {

// Ends the update bracket however the extraction ends.
class TCombiUpdate {
 public:
  // Keeps a bare pointer, so the caller must hold the combination until the bracket has closed.
  explicit TCombiUpdate(ICombiInstrument* combi) : FCombi(combi) { FCombi->BeginUpdate(); }
  ~TCombiUpdate() { FCombi->EndUpdate(); }
  TCombiUpdate(const TCombiUpdate&) = delete;
  TCombiUpdate& operator=(const TCombiUpdate&) = delete;

 private:
  ICombiInstrument* FCombi;
};

void ExtractMembers(ICombiInstrument* combi, const QList<IKXObject*>& picked) {
  TCombiUpdate update(combi);
  std::vector<ComPtr<IInterface>> done;
  for (IKXObject* object : picked) {
    const ComPtr<IInstrument> member = QueryAs<IInstrument>(object);
    // An object picked twice is handled once: A, B, A gives A and B. Objects that are no
    // IInstrument are passed over.
    if (!member || std::find(done.begin(), done.end(), ComPtr<IInterface>(member.get())) != done.end()) continue;
    done.emplace_back(member.get());
    // The member announces its hiding before it joins the device list; the references in member
    // and done hold it meanwhile.
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(member.get())) hide->HideNotify();
    GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(ComPtr<IInterface>(member.get()), nullptr));
  }
}

void EditSegmentSetting(TIMenuItem* sender, int32_t kind, uint32_t captionID) {
  const ComPtr<ISpecialHW> special = QueryAs<ISpecialHW>(sender->IFace().get());
  const ComPtr<ISpecialSettings> settings = special ? special->GetSpecialSettings() : nullptr;
  if (!settings) return;
  const uint64_t mask = settings->GetSegmentSettingMask(kind);
  // A zero mask is taken as no such setting. Otherwise MaskToIndex turns the mask into the number
  // that Get and Put take.
  if (mask == 0) return;
  const uint64_t setting = uint64_t(MaskToIndex(mask));
  int64_t value = 0;
  // A negative result counts as a failed read, and no dialog opens.
  if (settings->Get(setting, value) < 0) return;
  TEditForm form(nullptr);
  form.setWindowTitle(UIString(captionID));
  form.FValidateType = vtInteger;
  // Segment count and segment size share the same limits, 0 to 100.
  form.FMin = 0;
  form.FMax = 100;
  form.Edit->setText(QString::number(value));
  if (DialogPresenter().ExecuteDialog(form)) settings->Put(setting, EvaluateToInt(form.Edit->text()));
}

}  // namespace

void ExtractInstrument(TIMenuItem* sender) {
  const ComPtr<ICombiInstrument> combi = QueryAs<ICombiInstrument>(sender->IFace().get());
  if (!combi) return;
  TObjectSelectFrm form(nullptr);
  form.setWindowTitle(UIString(KXID_EXTRACTOR));
  int32_t rows = 0;
  for (int32_t i = 0; i < combi->GetInstrumentCount(); ++i) {
    // The try sits inside the loop, so one failing member does not end the listing.
    try {
      if (const ComPtr<IKXObject> member = QueryAs<IKXObject>(combi->GetInstrument(i).get())) {
        form.Add(member.get());
        ++rows;
      }
    } catch (const std::exception&) {
      // A member that cannot be listed is not offered.
    }
  }
  if (rows > 0 && DialogPresenter().ExecuteDialog(form)) ExtractMembers(combi.get(), form.CheckedObjects());
  // The count is read again whatever the dialog gave, so a combination without members is hidden
  // even when there was nothing to pick.
  if (combi->GetInstrumentCount() == 0)
    if (const ComPtr<IHide> hide = QueryAs<IHide>(combi.get())) hide->Hide();
}

void CloseInstrument(TIMenuItem* sender) {
  if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(sender->IFace().get())) hide->HideNotify();
}

// Returns true only after the dialog was confirmed and the selected ID was handed to SetHEXID.
bool ChooseSpecialHEX(ISpecialHW* special) {
  const ComPtr<ISpecialSettings> settings = special ? special->GetSpecialSettings() : nullptr;
  if (!settings) return false;
  TSpecialHEXForm form(nullptr, special);
  form.setWindowTitle(UIString(KXID_SPECIAL_SETTINGS));
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  settings->SetHEXID(form.SelectedHEXID());
  return true;
}

void InstrumentSetHEX(TIMenuItem* sender) { ChooseSpecialHEX(QueryAs<ISpecialHW>(sender->IFace().get()).get()); }

// The numbers 1 and 2 select which segment setting GetSegmentSettingMask is asked for.
void InstrumentSegmentCount(TIMenuItem* sender) { EditSegmentSetting(sender, 1, KXID_SEGMENT_COUNT); }
void InstrumentSegmentSize(TIMenuItem* sender) { EditSegmentSetting(sender, 2, KXID_SEGMENT_SIZE); }
