/*
 * Supplies the duty-cycle parts of the shared pulse dialog: which live objects count as its block,
 * how a new block is made, which edit rows it gets and what the right panel shows. The constructor
 * builds the labels and then hands over to FormCreate, which may bind an existing block at once.
 * From then on the base class drives everything: binding a block calls BuildRows and then
 * UpdateDescription, and unbinding calls UpdateDescription alone, with IO() already null.
 */
#include "processing/dialogs/duty_cycle_form.h"

#include "processing/dialogs/dialog_pictures.h"
#include "processing/pulse/duty_cycle_block.h"

#include "core/resources/text_ids.h"
#include "ui/editrows/button_group_rows.h"
#include "ui/editrows/check_box_rows.h"
#include "ui/editrows/dual_edit_box_rows.h"
#include "ui/editrows/edit_box_rows.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/outputs.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int32_t kDutyCycleFormHelpContext = 672;

// A picture of the program's resources; an empty picture when it is missing.
void LoadPicture(QLabel* label, const QString& suffix) {
  const QPixmap picture = DialogPicture(QStringLiteral("QRV_FRMDUTYCYCLE_") + suffix);
  label->setPixmap(picture);
  // The label reserves the full picture size, so the layout can't crop it; a missing picture
  // reserves nothing.
  label->setMinimumSize(picture.isNull() ? QSize(0, 0) : picture.size());
}
}  // namespace

TDutyCycleForm::TDutyCycleForm(IInstrument* instrument, QWidget* owner) : TPulseToolDialog(instrument, owner) {
  auto* right = new QVBoxLayout(pnlRight);
  // Title, picture and description are stacked once for the normal case and once for the inverted
  // one. The tuples hold the addresses of the members, so the loop fills the members themselves.
  for (auto [picture, title, description] : {std::tuple{&imgNormal, &lblNormalTitle, &lblNormalDesc},
                                             std::tuple{&imgInverted, &lblInvertedTitle, &lblInvertedDesc}}) {
    *picture = new QLabel(pnlRight);
    *title = new QLabel(pnlRight);
    QFont bold = (*title)->font();
    bold.setBold(true);
    (*title)->setFont(bold);
    *description = new QLabel(pnlRight);
    right->addWidget(*title);
    right->addWidget(*picture);
    right->addWidget(*description);
  }
  right->addStretch(1);
  // Has to come last: it can reach UpdateDescription through SetIO, and that writes to the labels
  // created above.
  FormCreate(TIODutyCycle::kClassGUID, KXID_DUTY_CYCLE, kDutyCycleFormHelpContext, KXID_SIGNAL_SOURCE);
}

TCustomMIMO* TDutyCycleForm::BlockOf(IInterface* object) {
  const ComPtr<IIODutyCycle> duty = QueryAs<IIODutyCycle>(object);
  return duty ? duty->GetIO() : nullptr;
}

ComPtr<TCustomMIMO> TDutyCycleForm::NewBlock() { return ComPtr<TCustomMIMO>(NewObject<TIODutyCycle>(nullptr)); }

// Runs only with a block bound, so IO() is not null here. The first four rows edit items of the
// block itself, the last two edit items of its first output.
void TDutyCycleForm::BuildRows() {
  TKxInterfaceItemListObjectForward* items = IO()->InterfaceItems();
  AddRow(TKxPropertyEditRowFrameButtonGroup::CreateControl(items->InterfaceItemOf("DutyType").get(), pnlProperties, 0));
  AddRow(TKxPropertyEditRowFrameCheckBox::CreateControl(items->InterfaceItemOf("AutoDetectLevels").get(), pnlProperties,
                                                        false));
  // The level moves in steps of 0.1 and the hysteresis in finer steps of 0.01.
  for (const auto& [name, step] : {std::pair{"Level", 0.1}, std::pair{"Hysteresis", 0.01}}) {
    auto* row = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(items->InterfaceItemOf(name).get(), pnlProperties,
                                                                    csaFixed);
    row->Step = step;
    AddRow(row);
  }
  TKxInterfaceItemListObjectForward* output = IO()->GetOutputObj(0)->InterfaceItems();
  AddRow(TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(output->InterfaceItemOf("OutputRange").get(),
                                                                 pnlProperties, false));
  // Left unnamed, so the named rows are __frame_0 to __frame_4.
  AddRow(TKxPropertyEditRowFrameButtonGroup::CreateControl(output->InterfaceItemOf("ColorAndColorMode").get(),
                                                           pnlProperties, 0),
         false);
  LayoutRows();
}

// Without a block the texts and pictures are emptied, so the panel doesn't describe something that
// is no longer bound.
void TDutyCycleForm::UpdateDescription() {
  const bool bound = IO() != nullptr;
  lblNormalTitle->setText(bound ? UIString(KXID_NORMAL) : QString());
  lblInvertedTitle->setText(bound ? UIString(KXID_INVERTED) : QString());
  lblNormalDesc->setText(bound ? QStringLiteral("...") : QString());
  lblInvertedDesc->setText(bound ? QStringLiteral("...") : QString());
  if (bound) {
    LoadPicture(imgNormal, QStringLiteral("NORMAL"));
    LoadPicture(imgInverted, QStringLiteral("INVERTED"));
  } else {
    imgNormal->clear();
    imgInverted->clear();
  }
}
