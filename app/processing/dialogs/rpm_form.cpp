/*
 * Supplies the RPM parts of the shared pulse dialog: the block class, the edit rows and a change
 * of the graph's bottom scale when the source is removed. The description panel stays hidden,
 * which makes this window narrower than the base design. Binding and unbinding are left to the
 * base class, which calls the overrides here.
 */
#include "processing/dialogs/rpm_form.h"

#include "processing/pulse/rpm_block.h"

#include "core/resources/text_ids.h"
#include "ui/editrows/combo_box_rows.h"
#include "ui/editrows/edit_box_rows.h"
#include "ui/editrows/edit_row_factory.h"
#include "graph/tool_graph.h"
#include "objectmodel/items/item_list_object.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int32_t kRpmFormHelpContext = 666;
}  // namespace

TRPMForm::TRPMForm(IInstrument* instrument, QWidget* owner) : TPulseToolDialog(instrument, owner) {
  auto* right = new QVBoxLayout(pnlRight);
  // Needed even though its panel is hidden, because UpdateDescription clears it on every change of
  // the bound block.
  lblDescription = new QLabel(pnlRight);
  lblDescription->setWordWrap(true);
  right->addWidget(lblDescription);
  pnlRight->hide();
  // The base constructor set a minimum width of 600; it has to be lowered before the resize to 400
  // can take effect.
  setMinimumWidth(400);
  resize(400, height());
  FormCreate(TIORPM::kClassGUID, KXID_UNIT_RPM, kRpmFormHelpContext, KXID_SIGNAL_SOURCE);
}

TCustomMIMO* TRPMForm::BlockOf(IInterface* object) {
  const ComPtr<IIORPM> rpm = QueryAs<IIORPM>(object);
  return rpm ? rpm->GetIO() : nullptr;
}

ComPtr<TCustomMIMO> TRPMForm::NewBlock() { return ComPtr<TCustomMIMO>(NewObject<TIORPM>(nullptr)); }

void TRPMForm::BuildRows() {
  TKxInterfaceItemListObjectForward* items = IO()->InterfaceItems();
  const auto combo = [&](const char* name) {
    auto* row = TKxPropertyEditRowFrameComboBox::CreateControl(items->InterfaceItemOf(name).get(), pnlProperties);
    AddRow(row);
    return row;
  };
  combo("PulsesPerRev");
  combo("MaxRPM");
  combo("Level");
  const TCustomEditRowFrame* hysteresis = combo("Hysteresis");
  auto* spacer = new QWidget(pnlProperties);
  spacer->setFixedHeight(hysteresis->sizeHint().height() / 2);
  PropertiesLayout()->addWidget(spacer);
  // Unnamed, so the four combo boxes are __frame_0 to __frame_3 and the two rows below continue
  // with 4 and 5.
  AddRow(CreateInterfaceItemEditRowFrame(items->InterfaceItemOf("AutoDetectLevels").get(), pnlProperties), false);
  for (const char* name : {"IgnoreBeforeGapPeriodCount", "IgnoreAfterGapPeriodCount"}) {
    auto* row = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(items->InterfaceItemOf(name).get(), pnlProperties,
                                                                    csaFixed);
    row->Step = 1;
    AddRow(row);
  }
  LayoutRows();
}

void TRPMForm::UpdateDescription() { lblDescription->clear(); }

// The base class calls this before it detaches the block, and also when no block is bound.
void TRPMForm::NoSourceChosen() { SwitchBottomScale(Graph(), tfDegrees, tfTime); }
