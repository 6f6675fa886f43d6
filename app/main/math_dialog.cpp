/*
 * Offers two channels and an operator, and turns the choice into a processing block fed by both
 * channels. The constructor fills the boxes from the instrument; the OK button runs
 * CreateMathChannel, which creates the block, wires it, adds it to the active signals and connects
 * it to a graph. A reference object watches the instrument meanwhile and, when it hides, clears
 * the pointer and closes the dialog. ShowMathDialog runs all this for the active instrument.
 */
#include "main/math_dialog.h"

#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "main/main_form.h"
#include "main/quick_functions.h"
#include "signals/active_signals.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order carries meaning: CreateMathChannel picks the block class by index below 2 and the
// operation mask by odd or even index.
const QStringList kOperations = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("\u00D7"),
                                 QStringLiteral("\u00F7")};

}  // namespace

TFrmMath::TFrmMath(IInstrument* instrument, TDXView* view, QWidget* owner)
    : QDialog(owner),
      cbSource1(new QComboBox(this)),
      cbOperation(new QComboBox(this)),
      cbSource2(new QComboBox(this)),
      btOk(new QPushButton(UIString(KXID_OK), this)),
      btCancel(new QPushButton(UIString(KXID_CANCEL), this)),
      FInstrument(instrument),
      FView(view),
      FInstrumentRef(new TObjectRef(instrument), [](TObjectRef* r) { r->Free(); }) {
  setObjectName(QStringLiteral("FrmMath"));
  setWindowTitle(UIString(KXID_MATH));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  auto* choice = new QHBoxLayout;
  for (QComboBox* box : {cbSource1, cbOperation, cbSource2}) choice->addWidget(box);
  layout->addLayout(choice);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);

  const QString c = UIString(KXID_CH);
  const uint32_t count = instrument ? instrument->GetChannelCount() : 0;
  // Labels count from 1 but box indexes from 0, so the first entry stands for GetChannel(0).
  for (uint32_t i = 1; i <= count; ++i) {
    cbSource1->addItem(c + QString::number(i));
    cbSource2->addItem(c + QString::number(i));
  }
  cbOperation->addItems(kOperations);
  cbSource2->setCurrentIndex(count > 1 ? 1 : 0);
  btOk->setDefault(true);
  connect(btOk, &QPushButton::clicked, this, [this] {
    CreateMathChannel();
    accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog has nothing to work on once its instrument has gone.
  FInstrumentRef->OnObjectHiding = [this](TObjectRef*) {
    // Cleared at once, so an OK click that arrives before the queued reject finds null and makes
    // nothing.
    FInstrument = nullptr;
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
  };
}

TFrmMath::~TFrmMath() = default;

// Also returns false once the instrument has gone.
bool TFrmMath::CreateMathChannel() {
  if (!FInstrument) return false;
  const int32_t operation = cbOperation->currentIndex();
  // "+" and "-" are 0 and 1, "×" and "÷" are 2 and 3.
  const bool addSubtract = operation < 2;
  const ComPtr<IMIMO> block =
      QueryAs<IMIMO>(AvailableSignals().CreateSignal(addSubtract ? kIOAddSubtractClass : kIOMultiplyDivideClass).get());
  if (!block) return false;
  if (const auto kx = QueryAs<IKXObject>(block.get())) {
    kx->SetAutoCreated(true);
    kx->SetAlias(cbSource1->currentText() + u' ' + cbOperation->currentText() + u' ' + cbSource2->currentText());
  }
  block->SetDeleteOnNoSources(true);
  block->SetDeleteOnNoSink(true);
  // The first box is connected first, which fixes the operand order; choosing one channel twice
  // connects it twice.
  for (QComboBox* box : {cbSource1, cbSource2})
    if (const auto channel = QueryAs<ISource>(FInstrument->GetChannel(box->currentIndex()).get()))
      block->ConnectSource(channel.get());
  // For "÷" the index is 3, 3 % 2 is 1, so the mask is 2; "+" and "×" get 0.
  if (const auto math = QueryAs<ICustomMath>(block.get())) math->SetOperationMask(operation % 2 == 0 ? 0 : 2);
  ActiveSignals().Add(block.get());
  if (FView) ConnectIOToGraph(*FView, block.get());
  return true;
}

void ShowMathDialog(TLMSMainForm& form) {
  const ComPtr<IInstrument> instrument = ActiveInstrument(form);
  if (!instrument) return;
  TFrmMath dialog(instrument.get(), form.View(), &form);
  DialogPresenter().ExecuteDialog(dialog);
}
