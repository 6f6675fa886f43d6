/*
 * Shows and edits the trigger settings of one instrument: source, time-out, pre-samples and
 * hold-off. User actions write to the object returned by Next, whose change handler leads back
 * through TriggerSettingsChanged to the Update methods that refresh the controls. The source list
 * mirrors the inputs of the embedded input frame, and UpdateSource decides from the chosen entry
 * whether that frame or the single-trigger properties frame appears below the bar.
 * FForceSourceMultiple carries a choice of the advanced entry over to later selections, and
 * FSourceChanging mutes input callbacks while SourcePicked rewrites the inputs.
 */
#include "instrumentui/triggerframes/trigger_system_frame.h"

#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "coregui/routines/canvas_text.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/message_dialogs.h"
#include "instrumentui/triggerframes/trigger_input_connected_frame.h"
#include "instrumentui/triggerframes/trigger_input_frame.h"
#include "instrumentui/triggerframes/trigger_input_items.h"
#include "instrumentui/triggerframes/trigger_properties_frame_connected.h"
#include "instrumentui/triggerframes/trigger_system_values.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr uint64_t kMasksChanged = 1u << 1, kPreSamplesChanged = 1u << 3, kTimeOutChanged = 1u << 5,
                   kHoldOffChanged = 1u << 14;
// The union of the four bits above: 0x2 + 0x8 + 0x20 + 0x4000 = 0x402A. A newly handled change
// needs its bit here too, or TriggerSettingsChanged returns before looking at it.
constexpr uint64_t kHandledChanges = 0x402A;
constexpr int kSourceORBit = 6, kHoldOffBit = 14;
constexpr int kSourceBarHeight = 30, kSystemMinimumWidth = 350, kSystemStepperSize = 23, kSystemEditWidth = 66;

bool SupportsBit(uint64_t mask, int bit) { return (mask >> bit) & 1u; }

// The parent widget owns the button. Its position is set later by UpdateLayout, as the bar has no
// layout object.
QToolButton* NewStepper(QWidget* parent, const char* name, const QIcon& glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(glyph);
  button->setFixedSize(ScaleForDpi(kSystemStepperSize), ScaleForDpi(kSystemStepperSize));
  return button;
}

// Enter commits an edit as leaving it does.
void CommitOnExit(QLineEdit* edit, QObject* context, std::function<void()> commit) {
  // With context as the receiver, Qt drops the connection when that object is destroyed, so the
  // callback cannot outlive the frame it captures.
  QObject::connect(edit, &QLineEdit::editingFinished, context, std::move(commit));
}

}  // namespace

// Builds the widgets first and connects them afterwards, then positions the bar by hand through
// UpdateLayout. No trigger is set yet; the texts in the two edits are placeholders until
// SetInstrumentTrigger supplies settings.
TTriggerSystemConnectedFrame::TTriggerSystemConnectedFrame(QWidget* AOwner)
    : QWidget(AOwner), FObjectRef(new TObjectRef(nullptr, false), FreeReference) {
  setObjectName(QStringLiteral("TriggerSystemConnectedFrame"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(ScaleForDpi(kSourceBarHeight));
  pnlTop->setMinimumWidth(ScaleForDpi(kSystemMinimumWidth));
  layout->addWidget(pnlTop);
  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setMinimumWidth(ScaleForDpi(kSystemMinimumWidth));
  layout->addWidget(pnlMain, 1);
  auto* mainLayout = new QVBoxLayout(pnlMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  TriggerInputConnectedFrame = new TTriggerInputConnectedFrame(pnlMain);
  TriggerPropertiesFrameConnected = new TTriggerPropertiesFrameConnected(pnlMain);
  mainLayout->addWidget(TriggerInputConnectedFrame, 1);
  mainLayout->addWidget(TriggerPropertiesFrameConnected, 1);
  // Both lower frames start hidden and share the same stretch, so whichever one UpdateSource shows
  // fills the panel.
  TriggerInputConnectedFrame->hide();
  TriggerPropertiesFrameConnected->hide();

  lblSource = new QLabel(UIString(KXID_SIGNAL_SOURCE), pnlTop);
  lblSource->setObjectName(QStringLiteral("lblSource"));
  cbSource = new QComboBox(pnlTop);
  cbSource->setObjectName(QStringLiteral("cbSource"));
  lblTimeout = new QLabel(UIString(KXID_TIME_OUT_100073), pnlTop);
  lblTimeout->setObjectName(QStringLiteral("lblTimeout"));
  edtTimeOut = new QLineEdit(QStringLiteral("100 ms"), pnlTop);
  edtTimeOut->setObjectName(QStringLiteral("edtTimeOut"));
  edtTimeOut->setFixedWidth(ScaleForDpi(kSystemEditWidth));
  btnTimeoutDown = NewStepper(pnlTop, "btnTimeoutDown", GlyphDown());
  btnTimeoutUp = NewStepper(pnlTop, "btnTimeoutUp", GlyphUp());
  chkTimeoutInfinite = new QCheckBox(UIString(KXID_INFINITE), pnlTop);
  chkTimeoutInfinite->setObjectName(QStringLiteral("chkTimeoutInfinite"));
  lblPreSamples = new QLabel(UIString(KXID_PRE_SAMPLES_10028B), pnlTop);
  lblPreSamples->setObjectName(QStringLiteral("lblPreSamples"));
  edtPreSamples = new QLineEdit(QStringLiteral("50 %"), pnlTop);
  edtPreSamples->setObjectName(QStringLiteral("edtPreSamples"));
  edtPreSamples->setFixedWidth(ScaleForDpi(kSystemEditWidth));
  btnPreSamplesDown = NewStepper(pnlTop, "btnPreSamplesDown", GlyphDown());
  btnPreSamplesUp = NewStepper(pnlTop, "btnPreSamplesUp", GlyphUp());
  chkPresamplesValid = new QCheckBox(UIString(KXID_PRE_SAMPLES_VALID), pnlTop);
  chkPresamplesValid->setObjectName(QStringLiteral("chkPresamplesValid"));

  FObjectRef->OnObjectHiding = [this](TObjectRef*) { TriggerHiding(); };
  // A change made inside the input frame moves the source list along. While SourcePicked is
  // running the flag blocks this, because the inputs then pass through states that match neither
  // the old nor the new choice.
  TriggerInputConnectedFrame->OnInputChanged = [this](TTriggerInputConnectedFrame*, int) {
    if (!FSourceChanging) SelectSource();
  };
  // The activated signal comes from the user's choice and not from setCurrentIndex, so
  // SelectSource can move the list without running SourcePicked. The clicked signal of the check
  // boxes likewise ignores setChecked.
  connect(cbSource, &QComboBox::activated, this, [this](int entry) { SourcePicked(entry); });
  CommitOnExit(edtTimeOut, this, [this] { TimeOutEntered(); });
  CommitOnExit(edtPreSamples, this, [this] { PreSamplesEntered(); });
  connect(btnTimeoutUp, &QToolButton::clicked, this, [this] { StepTimeOut(true); });
  connect(btnTimeoutDown, &QToolButton::clicked, this, [this] { StepTimeOut(false); });
  connect(btnPreSamplesUp, &QToolButton::clicked, this, [this] { StepPreSamples(true); });
  connect(btnPreSamplesDown, &QToolButton::clicked, this, [this] { StepPreSamples(false); });
  connect(chkTimeoutInfinite, &QCheckBox::clicked, this, [this](bool checked) {
    const ComPtr<IInstrumentTriggerSettings> next = Next();
    if (!next) return;
    // A time-out of -1 stands for infinite. On unchecking, the finite value is read back from the
    // edit, whose text UpdateTimeOut leaves alone while the time-out is infinite.
    if (checked)
      next->SetTimeOut(-1);
    else if (next->GetTimeOut() == -1)
      TimeOutEntered();
  });
  connect(chkPresamplesValid, &QCheckBox::clicked, this, [this](bool checked) {
    // Checked is stored as a hold-off of -1, the value that UpdatePreSamplesValid tests for, and
    // unchecked as 0.
    if (const ComPtr<IInstrumentTriggerSettings> next = Next()) next->SetHoldOff(checked ? -1 : 0);
  });
  UpdateLayout();
}

// Clearing the trigger removes the change handler, which holds a raw pointer to this frame. That
// has to happen here, while the child widgets the call refreshes still exist; the QWidget base
// destructor deletes them later.
TTriggerSystemConnectedFrame::~TTriggerSystemConnectedFrame() {
  SetInstrumentTrigger(nullptr);
  FObjectRef->OnObjectHiding = nullptr;
  TriggerInputConnectedFrame->OnInputChanged = nullptr;
}

// Fetches the settings anew on each call and gives null without a trigger, so callers test the
// result before using it.
ComPtr<IInstrumentTriggerSettings> TTriggerSystemConnectedFrame::Next() const {
  return FInstrumentTrigger ? FInstrumentTrigger->GetNextSettings() : nullptr;
}

// Plain function used as the callback; self is the frame pointer that was registered together with
// it in SetInstrumentTrigger.
void TTriggerSystemConnectedFrame::TriggerSettingsHandler(void* self, IInterface*, uint64_t mask) {
  static_cast<TTriggerSystemConnectedFrame*>(self)->TriggerSettingsChanged(mask);
}

// Moves the frame to another trigger, or to none for null. The input frame is told first, even
// when the trigger is unchanged, because FillSources reads its list of inputs.
void TTriggerSystemConnectedFrame::SetInstrumentTrigger(IInstrumentTrigger* Value) {
  TriggerInputConnectedFrame->SetInstrumentTrigger(Value);
  if (FInstrumentTrigger.get() == Value) return;
  // Next still refers to the old trigger here, so this must run before FInstrumentTrigger is
  // replaced; otherwise the old settings would keep calling this frame.
  if (const ComPtr<IInstrumentTriggerSettings> next = Next())
    next->RemoveChangeHandler({this, &TriggerSettingsHandler});
  FInstrumentTrigger = ComPtr<IInstrumentTrigger>(Value);
  FObjectRef->SetIFace(Value);
  if (const ComPtr<IInstrumentTriggerSettings> next = Next()) {
    next->AddChangeHandler({this, &TriggerSettingsHandler});
    // A mask with all bits set passes every test in TriggerSettingsChanged and so loads the
    // initial state, including whether the source list is enabled.
    TriggerSettingsChanged(~uint64_t(0));
  }
  FillSources();
  UpdateTimeOut();
  UpdatePreSamples();
  UpdatePreSamplesValid();
  // Keeps the outcome of FillSources: if the selection landed on the advanced entry, later calls
  // of SelectSource pass that on as the force flag.
  FForceSourceMultiple = SourceAdvanced();
}

// The advanced entry is the last in the list; an empty list gives -1.
int TTriggerSystemConnectedFrame::AdvancedEntry() const { return cbSource->count() - 1; }

bool TTriggerSystemConnectedFrame::SourceAdvanced() const {
  // The count test matters because an empty list has current index -1, which would equal
  // AdvancedEntry and wrongly read as advanced.
  return cbSource->count() > 0 && cbSource->currentIndex() == AdvancedEntry();
}

void TTriggerSystemConnectedFrame::SetSourceAdvanced(bool Value) {
  if (Value == SourceAdvanced()) return;
  if (Value) {
    SelectSourceAdvanced();
  } else {
    // The force flag is cleared before SelectSource reads it, so that the entry follows from the
    // inputs in use.
    FForceSourceMultiple = false;
    SelectSource();
  }
}

void TTriggerSystemConnectedFrame::SelectSourceAdvanced() {
  cbSource->setCurrentIndex(AdvancedEntry());
  UpdateSource();
}

// Rebuilds the list as none, one entry per input, then advanced. Three inputs give five entries: 0
// is none, 1 to 3 are inputs 0 to 2, and 4 is advanced. The offset of one between entry and input
// is relied on in UpdateSource and SourcePicked.
void TTriggerSystemConnectedFrame::FillSources() {
  const TInputCollection& inputs = TriggerInputConnectedFrame->TriggerInputFrame()->Inputs();
  // Clearing and adding items changes the current index; blocking signals keeps listeners from
  // seeing a half-filled list.
  cbSource->blockSignals(true);
  cbSource->clear();
  cbSource->addItem(UIString(KXID_NONE));
  for (int k = 0; k < inputs.Count(); ++k) cbSource->addItem(inputs.Items(k)->Name);
  cbSource->addItem(UIString(KXID_ADVANCED));
  cbSource->blockSignals(false);
  cbSource->setMaxVisibleItems(cbSource->count());
  const QFontMetrics metrics(cbSource->font());
  int widest = 0;
  for (int i = 0; i < cbSource->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(cbSource->itemText(i)));
  cbSource->setFixedWidth(widest + ScaleForDpi(30));
  // Runs after the width is fixed, as the controls to the right are placed from the list's right
  // edge.
  UpdateLayout();
  SelectSource();
}

// Derives the entry from which inputs are in use, rather than from what was selected before, and
// caps it at the last entry. It ends in UpdateSource so that the lower frames match.
void TTriggerSystemConnectedFrame::SelectSource() {
  const TInputCollection& inputs = TriggerInputConnectedFrame->TriggerInputFrame()->Inputs();
  std::vector<bool> used;
  for (int k = 0; k < inputs.Count(); ++k) used.push_back(inputs.Items(k)->Used());
  cbSource->setCurrentIndex(std::min(SourceEntryFor(used, FForceSourceMultiple), AdvancedEntry()));
  UpdateSource();
}

// False without settings, so a true result also tells UpdatePreSamplesValid that Next is not null.
bool TTriggerSystemConnectedFrame::NativeHoldOff() const {
  const ComPtr<IInstrumentTriggerSettings> next = Next();
  return next && SupportsBit(next->GetNativeSupportsSet(), kHoldOffBit);
}

void TTriggerSystemConnectedFrame::UpdateSource() {
  const bool advanced = SourceAdvanced();
  for (QWidget* w :
       std::initializer_list<QWidget*>{lblTimeout, edtTimeOut, btnTimeoutDown, btnTimeoutUp, chkTimeoutInfinite})
    w->setVisible(!advanced);
  chkPresamplesValid->setVisible(NativeHoldOff());
  // Has to follow the visibility changes above, since the position of the pre-samples group
  // depends on whether the time-out controls are hidden.
  UpdateLayout();
  UpdateTimeOut();
  UpdatePreSamples();
  UpdatePreSamplesValid();
  const int entry = cbSource->currentIndex();
  // Entry 0 is none and -1 an empty list; neither stands for an input, so the properties frame
  // gets no trigger for them.
  const bool single = entry > 0 && !advanced;
  TriggerPropertiesFrameConnected->SetTrigger(single ? SourceTrigger(entry - 1).get() : nullptr);
  // Asks the frame what it holds after the call, so an entry for which SourceTrigger finds nothing
  // shows no properties.
  TriggerPropertiesFrameConnected->setVisible(bool(TriggerPropertiesFrameConnected->Trigger()));
  TriggerInputConnectedFrame->setVisible(advanced);
}

// Finds the trigger behind an input position, counting from 0 without the none entry. The optional
// channel result is the instrument's channel index, or -1 when the position belongs to a trigger
// input or to nothing.
ComPtr<ITrigger> TTriggerSystemConnectedFrame::SourceTrigger(int position, int* channel) const {
  if (channel) *channel = -1;
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(FInstrumentTrigger.get());
  if (!instrument) return nullptr;
  // The list holds a row for each channel that can trigger, then one per trigger input: a channel
  // without a trigger shifts the later rows.
  int row = 0;
  for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i) {
    const ComPtr<IChannelTrigger> trigger = QueryAs<IChannelTrigger>(instrument->GetChannel(int32_t(i)).get());
    if (!trigger) continue;
    // Example: of channels 0, 1 and 2, channel 1 has no trigger. Position 0 is channel 0, position
    // 1 is channel 2, and position 2 falls through with row at 2, giving trigger input 0.
    if (row++ == position) {
      if (channel) *channel = int(i);
      return trigger;
    }
  }
  const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(FInstrumentTrigger.get());
  const int input = position - row;
  if (!inputs || input < 0 || input >= inputs->GetCount()) return nullptr;
  return inputs->GetInput(input);
}

// Applies the user's pick. The advanced entry leaves the inputs as they are; any other entry makes
// its input the single one in use, and none clears them all. If the input cannot be made
// available, the previous use flags are put back.
void TTriggerSystemConnectedFrame::SourcePicked(int entry) {
  FForceSourceMultiple = entry == AdvancedEntry();
  if (!FForceSourceMultiple) {
    FSourceChanging = true;
    TInputCollection& inputs = TriggerInputConnectedFrame->TriggerInputFrame()->Inputs();
    std::vector<bool> remembered;
    for (int k = 0; k < inputs.Count(); ++k) {
      // The old flag is stored before it may be cleared, for every input including the picked one,
      // so that the restore below has a value for each index.
      remembered.push_back(inputs.Items(k)->Used());
      if (k != entry - 1) inputs.Items(k)->SetUsed(false);
    }
    if (entry > 0 && entry - 1 < inputs.Count()) {
      TInputItem* item = inputs.Items(entry - 1);
      int channel = -1;
      SourceTrigger(entry - 1, &channel);
      // An unavailable channel input may become available by enabling its channel, so that is
      // tried first and Available is asked again below. A channel of 0 or more also implies that
      // SourceTrigger found an instrument, so the pointer fetched here is not null.
      if (!item->Available() && channel >= 0) {
        const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(FInstrumentTrigger.get());
        if (const ComPtr<IChannel> ch = instrument->GetChannel(channel))
          if (const ComPtr<IChannelSettings> settings = ch->GetNextChannelSettings()) settings->SetEnabled(true);
      }
      if (item->Available()) {
        item->SetUsed(true);
      } else {
        MessageDlgIDs({KXID_TRIGGER_SOURCE_NOT_AVAILABLE}, TMessageKind::Confirmation, Buttons({mbOK}), 0,
                      {item->Name});
        for (int k = 0; k < inputs.Count(); ++k) inputs.Items(k)->SetUsed(remembered[size_t(k)]);
        // Moves the list from the refused entry back to one that matches the restored inputs.
        SelectSource();
      }
    }
    FSourceChanging = false;
  }
  // Needed in every case, since the callbacks that would have refreshed the frame were muted
  // during the change.
  UpdateSource();
}

// Refreshes just the controls whose bits are set: 0x20 updates the time-out alone, while 0x2
// updates the source list's enabled state and all three groups, as a change in what is supported
// can affect each of them.
void TTriggerSystemConnectedFrame::TriggerSettingsChanged(uint64_t mask) {
  const ComPtr<IInstrumentTriggerSettings> next = Next();
  if (!next || !(mask & kHandledChanges)) return;
  if (mask & kMasksChanged) cbSource->setEnabled(SupportsBit(next->GetSupportsSet(), kSourceORBit));
  if (mask & (kMasksChanged | kPreSamplesChanged)) UpdatePreSamples();
  if (mask & (kMasksChanged | kTimeOutChanged)) UpdateTimeOut();
  if (mask & (kMasksChanged | kHoldOffChanged)) UpdatePreSamplesValid();
}

// Any negative time-out counts as infinite. Without settings, the edit and both steppers are
// disabled and the box is unchecked.
void TTriggerSystemConnectedFrame::UpdateTimeOut() {
  const ComPtr<IInstrumentTriggerSettings> next = Next();
  const double t = next ? next->GetTimeOut() : 0;
  const bool infinite = next && t < 0;
  const bool editable = next && !infinite;
  edtTimeOut->setEnabled(editable);
  btnTimeoutDown->setEnabled(editable && TimeOutCanStepDown(t));
  btnTimeoutUp->setEnabled(editable && TimeOutCanStepUp(t));
  chkTimeoutInfinite->setChecked(infinite);
  // The text is not touched while infinite, so the last finite value remains for the moment the
  // box is unchecked.
  if (editable) edtTimeOut->setText(TimeOutText(t));
}

// The value is a fraction: the down button is off at 0 and the up button from 1 upwards.
void TTriggerSystemConnectedFrame::UpdatePreSamples() {
  const ComPtr<IInstrumentTriggerSettings> next = Next();
  const double p = next ? next->GetPreSamples() : 0;
  edtPreSamples->setEnabled(bool(next));
  btnPreSamplesDown->setEnabled(next && p != 0);
  btnPreSamplesUp->setEnabled(next && p < 1);
  if (next) edtPreSamples->setText(PreSamplesText(p));
}

void TTriggerSystemConnectedFrame::UpdatePreSamplesValid() {
  if (NativeHoldOff()) chkPresamplesValid->setChecked(Next()->GetHoldOff() == -1);
}

// Text that cannot be converted leaves the settings as they were.
void TTriggerSystemConnectedFrame::TimeOutEntered() {
  double t = 0;
  const ComPtr<IInstrumentTriggerSettings> next = Next();
  if (next && TextToTimeOut(edtTimeOut->text(), t)) next->SetTimeOut(t);
}

void TTriggerSystemConnectedFrame::PreSamplesEntered() {
  double p = 0;
  const ComPtr<IInstrumentTriggerSettings> next = Next();
  if (next && TextToPreSamples(edtPreSamples->text(), p)) next->SetPreSamples(p);
}

void TTriggerSystemConnectedFrame::StepTimeOut(bool up) {
  const ComPtr<IInstrumentTriggerSettings> next = Next();
  if (!next) return;
  // An empty result means there is no further step in that direction, and nothing is written.
  if (const std::optional<double> t = SteppedTimeOut(next->GetTimeOut(), up)) next->SetTimeOut(*t);
}

// Steps by a tenth of the whole, so 0.5 goes up to 0.6.
void TTriggerSystemConnectedFrame::StepPreSamples(bool up) {
  if (const ComPtr<IInstrumentTriggerSettings> next = Next())
    next->SetPreSamples(next->GetPreSamples() + (up ? 0.1 : -0.1));
}

// Places the bar's controls from left to right, each from the geometry of its left neighbour.
// Sizes must therefore be settled before the chain starts, and the calls must keep their order.
void TTriggerSystemConnectedFrame::UpdateLayout() {
  for (QCheckBox* box : {chkTimeoutInfinite, chkPresamplesValid}) {
    AutoSizeCheckBox(box);
    // The style's indicator may need more than the routine allows for it.
    box->resize(std::max(box->width(), box->sizeHint().width()), box->sizeHint().height());
  }
  const auto s = [](int n) { return ScaleForDpi(n); };
  const auto placeAfter = [this](QWidget* w, const QWidget* left, int gap) {
    // QRect::right is the last column inside the widget, hence the extra 1: a neighbour at 5 with
    // width 40 has right 44, and a gap of 10 puts the next control at 55.
    w->move(left->geometry().right() + 1 + gap, (pnlTop->height() - w->sizeHint().height()) / 2);
  };
  for (QLabel* label : {lblSource, lblTimeout, lblPreSamples}) label->adjustSize();
  lblSource->move(s(5), (pnlTop->height() - lblSource->height()) / 2);
  placeAfter(cbSource, lblSource, s(10));
  placeAfter(lblTimeout, cbSource, s(20));
  placeAfter(edtTimeOut, lblTimeout, s(10));
  placeAfter(btnTimeoutDown, edtTimeOut, s(3));
  placeAfter(btnTimeoutUp, btnTimeoutDown, s(1));
  placeAfter(chkTimeoutInfinite, btnTimeoutUp, s(3));
  // When the time-out group is hidden, the pre-samples group closes up to the source list.
  // isHidden reflects the setVisible calls in UpdateSource even while the window is not on screen,
  // when isVisible would be false.
  if (!chkTimeoutInfinite->isHidden())
    placeAfter(lblPreSamples, chkTimeoutInfinite, s(10));
  else
    placeAfter(lblPreSamples, cbSource, s(20));
  placeAfter(edtPreSamples, lblPreSamples, s(10));
  placeAfter(btnPreSamplesDown, edtPreSamples, s(3));
  placeAfter(btnPreSamplesUp, btnPreSamplesDown, s(1));
  placeAfter(chkPresamplesValid, btnPreSamplesUp, s(3));
  // The last box is sized and placed even while hidden, so its room is part of the minimum width
  // either way.
  setMinimumWidth(chkPresamplesValid->geometry().right() + 1 + s(5));
}

// Lets go of the trigger before passing the news on, so the listener finds this frame already
// detached. The callback is optional.
void TTriggerSystemConnectedFrame::TriggerHiding() {
  SetInstrumentTrigger(nullptr);
  if (OnTriggerHiding) OnTriggerHiding(this);
}
