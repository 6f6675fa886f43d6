// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of the instrument that a legacy setting goes to: a demo instrument when none is
// open, the only one, or the one the user selects on the object selection form.

#include "main/instrument_choice.h"

#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/object_select_form.h"
#include "core/resources/kx_strings.h"
#include "loading_fixture.h"

#include <QTreeWidget>

namespace {

class InstrumentChoice : public LoadingTest {};

TEST_F(InstrumentChoice, WithoutAnOpenInstrumentADemoOfTheChannelCountIsMade) {
  EXPECT_EQ(ChooseInstrument(*form, 4), 0);
  const std::vector<ComPtr<IInstrument>> open = GetOpenInstruments();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->GetChannelCount(), 4u);
  // The only one is taken without asking.
  EXPECT_EQ(ChooseInstrument(*form, 2), 0);
  EXPECT_EQ(presenter->Dialogs, 0);
  EXPECT_EQ(GetOpenInstruments().size(), 1u);
}

TEST_F(InstrumentChoice, AmongSeveralTheUserSelectsOne) {
  CreateDemoScope(2);
  CreateDemoScope(4);
  struct Case {
    const char* what;
    int selectRow;  // -1: none
    bool accept;
    int32_t expected;
  };
  const Case cases[] = {{"second selected", 1, true, 1},
                        {"first selected", 0, true, 0},
                        {"none selected", -1, true, 0},
                        {"cancelled", 1, false, -1}};
  for (const Case& c : cases) {
    QString caption;
    bool checkBoxes = true;
    presenter->OnDialog = [&](QDialog& dialog) {
      auto& selection = dynamic_cast<TObjectSelectFrm&>(dialog);
      caption = selection.windowTitle();
      QTreeWidget* list = selection.ListView();
      EXPECT_EQ(list->topLevelItemCount(), 2);
      checkBoxes = list->topLevelItem(0)->flags().testFlag(Qt::ItemIsUserCheckable) ||
                   list->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid();
      if (c.selectRow >= 0) list->topLevelItem(c.selectRow)->setSelected(true);
      return c.accept;
    };
    EXPECT_EQ(ChooseInstrument(*form, 2), c.expected) << c.what;
    EXPECT_EQ(caption, UIString(KXID_INSTRUMENT_1000E4)) << c.what;
    EXPECT_FALSE(checkBoxes) << c.what;
  }
  EXPECT_EQ(GetOpenInstruments().size(), 2u);
}

}  // namespace
