/*
 * Finds the index of the open instrument that a setting goes to, making a demo scope when none is
 * open and asking the user when there are several.
 */
#include "main/instrument_choice.h"

#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/object_select_form.h"
#include "main/main_form.h"
#include "main/stored_devices.h"
#include "signals/settings/instrument_interfaces.h"

int32_t ChooseInstrument(TLMSMainForm& form, int32_t channelCount) {
  std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
  if (instruments.empty()) {
    if (CreateDemoScope(channelCount)) form.PostDemoInstrumentInfo();
    // Read again because the first list was taken before the demo scope existed; if it is still
    // empty, the result is -1.
    instruments = GetOpenInstruments();
  }
  if (instruments.size() <= 1) return instruments.empty() ? -1 : 0;
  TObjectSelectFrm selection(&form);
  selection.setWindowTitle(UIString(KXID_INSTRUMENT_1000E4));
  selection.SetCheckBoxes(false);
  for (const ComPtr<IInstrument>& instrument : instruments) selection.Add(QueryAs<IKXObject>(instrument.get()).get());
  if (!DialogPresenter().ExecuteDialog(selection)) return -1;
  const QList<IKXObject*> selected = selection.SelectedObjects();
  // Confirming without a selection takes the first instrument; only a cancelled dialog gives -1.
  if (selected.isEmpty()) return 0;
  // An instrument that went while the form was open has lost its row: the index is looked up.
  for (size_t i = 0; i < instruments.size(); ++i)
    if (QueryAs<IKXObject>(instruments[i].get()).get() == selected.first()) return int32_t(i);
  return 0;
}
