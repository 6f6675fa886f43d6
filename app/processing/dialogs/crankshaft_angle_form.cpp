/*
 * Builds the crankshaft angle window on top of TPulseToolDialog, which is given the block, the
 * rows and the description through overrides. The crank signal is the block's source 0, and the
 * channel picked in cbSource2 supplies source 1, directly or through a filter and scaling chain
 * made in Source2Changed. FindPressureSource follows such a chain forward from a channel, which
 * lets the constructor select the right channel again for an existing block. Everything about
 * pressure depends on AppConfigIOCrankshaftAnglePressureInput.
 */
#include "processing/dialogs/crankshaft_angle_form.h"

#include "processing/dialogs/channel_sources.h"
#include "processing/dialogs/dialog_pictures.h"
#include "processing/pulse/crankshaft_angle_block.h"
#include "processing/selfcomputing/gain_offset.h"
#include "processing/selfcomputing/low_pass.h"

#include "core/resources/app_config.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/tool_graph.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/active_signals.h"
#include "signals/outputs.h"
#include "signals/settings/instrument_interfaces.h"
#include "ui/editrows/check_box_rows.h"
#include "ui/editrows/combo_box_rows.h"
#include "ui/editrows/edit_box_rows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int32_t kCrankshaftFormHelpContext = 1226;
const QString kSection = QStringLiteral("CrankShaftAngleDialog");

// Gives null for a sink that has no outputs; FindFrom accepts that null and ends the branch there.
ComPtr<ISource> FirstOutput(ISink* sink) {
  const auto outputs = QueryAs<ISourceContainer>(sink);
  return outputs && outputs->GetOutputCount() > 0 ? outputs->GetOutput(0) : nullptr;
}

// Follows the sinks of source: a collector gives its output; a low-pass block leads on to a
// gain/offset block, which leads on to a collector, when collect is set.
ComPtr<ISource> FindFrom(ISource* source, int depth) {
  if (!source) return nullptr;
  for (int32_t i = 0; i < source->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = source->GetSink(i);
    if (QueryAs<IDataCollector>(sink)) return FirstOutput(sink.get());
    // Nothing leads on from depth 2, so the recursion ends after three levels even if the signals
    // form a loop.
    const bool next = depth == 0 ? bool(QueryAs<ILowPass>(sink)) : depth == 1 && bool(QueryAs<IGainOffset>(sink));
    if (next)
      if (const ComPtr<ISource> found = FindFrom(FirstOutput(sink.get()).get(), depth + 1)) return found;
  }
  return nullptr;
}

// Sets the item through its text form, as the INI supplies text. An item name that doesn't exist
// is ignored.
void SetItemText(TCustomSource* output, const char* item, const QString& text) {
  if (const ComPtr<IKxProperty> property = GetPropertyByName(output->InterfaceItems(), item)) {
    try {
      SetPropertyFromUIString(property.get(), text);
    } catch (const std::exception&) {
      // a value the item refuses keeps its default
    }
  }
}

}  // namespace

ComPtr<ISource> FindPressureSource(IChannel* channel) {
  const ComPtr<ISource> source = QueryAs<ISource>(channel);
  const ComPtr<ISource> found = FindFrom(source.get(), 0);
  return found ? found : source;
}

// Compares with the channel as well as with the source found behind it, because the block may have
// been connected to either.
bool IsPressureSource(ISource* source, IChannel* channel) {
  if (!source || !channel) return false;
  return SameObject(source, QueryAs<ISource>(channel).get()) || SameObject(source, FindPressureSource(channel).get());
}

TCrankShaftAngleForm::TCrankShaftAngleForm(IInstrument* instrument, QWidget* owner)
    : TPulseToolDialog(instrument, owner), FDescribedItems(std::make_unique<TKxChangedEventSinkMulti>()) {
  // Set before BuildRows connects any item, so no change can arrive without a handler.
  FDescribedItems->OnChangedHandler = [this](auto*, IInterface*) { UpdateDescription(); };
  lblSource2 = new QLabel(pnlSource);
  cbSource2 = new QComboBox(pnlSource);
  pnlSource->layout()->addWidget(lblSource2);
  pnlSource->layout()->addWidget(cbSource2);
  auto* right = new QVBoxLayout(pnlRight);
  imgExplanation = new QLabel(pnlRight);
  lblDescription = new QLabel(pnlRight);
  lblDescription->setWordWrap(true);
  right->addWidget(imgExplanation);
  right->addWidget(lblDescription);
  right->addStretch(1);
  // Comes after the widgets are made, because the overrides and EnableSource2 use the labels and
  // cbSource2 without checking them for null.
  FormCreate(TIOCrankshaftAngle::kClassGUID, KXID_CRANKSHAFT_ANGLE, kCrankshaftFormHelpContext, KXID_SOURCE_1004B9);

  const bool pressure = AppConfigIOCrankshaftAnglePressureInput();
  lblSource2->setText(UIString(KXID_SECOND_SOURCE) + QStringLiteral(" (") + UIString(KXID_OPTIONAL) +
                      QStringLiteral(")"));
  // Entry 0 means off, so channel c sits at index c + 1 and is shown with that number.
  // Source2Changed undoes the shift.
  cbSource2->addItem(UIString(KXID_OFF));
  const int32_t channels = Instrument() ? int32_t(Instrument()->GetChannelCount()) : 0;
  for (int32_t c = 0; c < channels; ++c) cbSource2->addItem(UIString(KXID_CH) + QString::number(c + 1));
  lblSource2->setVisible(pressure);
  cbSource2->setVisible(pressure);
  // Must come before the selection is restored below, since disabling the box sets it back to
  // entry 0.
  EnableSource2(cbSource->currentIndex() > 0);
  if (IO() && IO()->GetSourceCount() > 1)
    for (int32_t c = 0; c < channels; ++c)
      if (IsPressureSource(IO()->GetSource(1).get(), Instrument()->GetChannel(c).get()))
        cbSource2->setCurrentIndex(c + 1);
  // The activated signal is sent for a choice by the user, not for setCurrentIndex. Restoring the
  // selection or resetting it in EnableSource2 therefore doesn't reconnect anything.
  connect(cbSource2, &QComboBox::activated, this, &TCrankShaftAngleForm::Source2Changed);
}

// Disconnects first, as the handler captures this and must not run while the form is being taken
// down.
TCrankShaftAngleForm::~TCrankShaftAngleForm() { FDescribedItems->DisconnectAll(); }

// Returns null for an object of another kind. The plain pointer holds no reference, so the caller
// has to keep the block alive.
TCustomMIMO* TCrankShaftAngleForm::BlockOf(IInterface* object) {
  const ComPtr<IIOCrankshaftAngle> angle = QueryAs<IIOCrankshaftAngle>(object);
  return angle ? angle->GetIO() : nullptr;
}

ComPtr<TCustomMIMO> TCrankShaftAngleForm::NewBlock() {
  return ComPtr<TCustomMIMO>(NewObject<TIOCrankshaftAngle>(nullptr));
}

void TCrankShaftAngleForm::EnableSource2(bool enabled) {
  lblSource2->setEnabled(enabled);
  cbSource2->setEnabled(enabled);
  // Resets only the display; a second source that is still connected to the block stays connected.
  if (!enabled) cbSource2->setCurrentIndex(0);
}

// Needs a block, as IO() is used unchecked. The rows follow the order of the calls, and those for
// pressure are left out when that input is not configured.
void TCrankShaftAngleForm::BuildRows() {
  const bool pressure = AppConfigIOCrankshaftAnglePressureInput();
  TKxInterfaceItemListObjectForward* items = IO()->InterfaceItems();
  // Drops the items connected by an earlier call, so a replaced block no longer triggers
  // UpdateDescription.
  FDescribedItems->DisconnectAll();
  const auto item = [&](const char* name) { return items->InterfaceItemOf(name).get(); };
  // Passing describes as true makes a change of the item refresh the description. It is set for
  // TDC, AngleModulo and OutputWPattern, the settings UpdateDescription reads; a further setting
  // used there needs it too.
  const auto combo = [&](const char* name, bool describes = false) {
    AddRow(TKxPropertyEditRowFrameComboBox::CreateControl(item(name), pnlProperties));
    if (describes) FDescribedItems->Connect(item(name));
  };
  const auto check = [&](const char* name, bool isSub, bool describes = false) {
    AddRow(TKxPropertyEditRowFrameCheckBox::CreateControl(item(name), pnlProperties, isSub));
    if (describes) FDescribedItems->Connect(item(name));
  };
  const auto upDown = [&](const char* name, double step) {
    auto* row = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(item(name), pnlProperties, csaFixed);
    row->Step = step;
    AddRow(row);
  };
  combo("Preset");
  upDown("Level", 0.1);
  upDown("Hysteresis", 0.1);
  check("AutoDetectLevels", true);
  combo("PulsesPerRevolution");
  combo("PulsesPerGap");
  if (pressure) check("TDCOffsetAuto", false);
  upDown("TDCOffset", 0.5);
  combo("TDC", true);
  if (pressure) upDown("SkipPeaks", 1);
  combo("AngleModulo", true);
  upDown("AnglePartitions", 1);
  check("OutputWPattern", false, true);
  LayoutRows();
}

// The W pattern comes first, then a modulo of 0, and TDC counts only when neither applies. With a
// nonzero modulo and ATDC the picture name ends in "ATDC". Without a block the key stays empty,
// and both text and picture are cleared.
void TCrankShaftAngleForm::UpdateDescription() {
  lblDescription->clear();
  QString key;
  if (const auto* block = dynamic_cast<TIOCrankshaftAngle*>(IO())) {
    const TWorkerCrankshaftAngle* w = block->CrankshaftWorker();
    if (w->OutputWPattern()) {
      key = QStringLiteral("WPATTERN");
      lblDescription->setText(UIString(KXID_OUTPUT_IN_W_PATTERN));
    } else if (w->AngleModulo() == 0) {
      key = QStringLiteral("NOMODULO");
    } else {
      key = w->TDC() == ATDC ? QStringLiteral("ATDC") : QStringLiteral("BTDC");
    }
  }
  const QPixmap picture = key.isEmpty() ? QPixmap() : DialogPicture(QStringLiteral("QRV_FRMCRANKSHAFTANGLE_") + key);
  imgExplanation->setPixmap(picture);
  // A null picture gives a minimum size of 0, so the label doesn't keep the space of the previous
  // one.
  imgExplanation->setMinimumSize(picture.isNull() ? QSize(0, 0) : picture.size());
  imgExplanation->setProperty("pictureKey", key);
}

void TCrankShaftAngleForm::NoSourceChosen() {
  SwitchBottomScale(Graph(), tfDegrees, tfTime);
  EnableSource2(false);
}

void TCrankShaftAngleForm::BlockCreated(TCustomMIMO* block) {
  // The cast relies on NewBlock, which makes no other kind of block.
  auto* angle = static_cast<TIOCrankshaftAngle*>(block);
  {
    // The inner scope gives up the INI access before the graph is touched.
    TAppIniAccess ini;
    TWorkerCrankshaftAngle* w = angle->CrankshaftWorker();
    if (AppConfigIOCrankshaftAnglePressureInput()) {
      w->SetMinPeakLevel(ini->ReadFloat(kSection, QStringLiteral("MinPeakLevel"), 100));
      w->SetMinLowLevel(ini->ReadFloat(kSection, QStringLiteral("MinLowLevel"), 20));
    }
  }
  IToolGraph* graph = Graph();
  if (!graph) return;
  if (graph->BottomScaleCount() > 0) graph->SetBottomScaleTextFormat(tfDegrees);
  // Cursors and measurements are set up only if the value window is hidden, so an arrangement
  // already in use is not overwritten.
  if (!graph->GetShowValueWindow()) {
    graph->SetShowVCursors(true);
    graph->SetShowValueWindow(true);
    graph->SetMeasurements({smLeft, smRight});
  }
}

void TCrankShaftAngleForm::ChannelConnected() { EnableSource2(true); }

void TCrankShaftAngleForm::Source2Changed(int index) {
  TCustomMIMO* block = IO();
  if (!AppConfigIOCrankshaftAnglePressureInput() || !block || index < 0) return;
  // Removes source 1 and leaves the crank signal at source 0. It runs before a new connection is
  // made, so the new pressure signal takes the second place again.
  const auto disconnectSecond = [block] {
    if (block->GetSourceCount() > 1) block->DisconnectSource(block->GetSource(1).get());
  };
  if (index == 0) {
    SwitchBottomScale(Graph(), tfTime, tfDegrees);
    disconnectSecond();
    return;
  }
  const ComPtr<IChannel> channel = Instrument() ? Instrument()->GetChannel(index - 1) : nullptr;
  if (!channel) return;
  SwitchBottomScale(Graph(), tfDegrees, tfTime);
  disconnectSecond();
  const ComPtr<ISource> pressure = FindPressureSource(channel.get());
  // A signal in a unit other than volts counts as already scaled and is connected without a chain.
  if (pressure->GetUnit() != UnitVolt) {
    block->ConnectSource(pressure.get());
    return;
  }
  // A sensor in volts: a low-pass filter and a scaling to pressure in front of the block.
  TAppIniAccess ini;
  const ComPtr<TIOLowPass> lowPass(NewObject<TIOLowPass>(nullptr));
  const ComPtr<TIOGainOffset> scaling(NewObject<TIOGainOffset>(nullptr));
  // The local references end with this method, so both blocks are handed to the active signals,
  // and the flags prepare them for removal along with their connections. They are set before
  // anything is connected.
  for (TCustomMIMO* made : {static_cast<TCustomMIMO*>(lowPass.get()), static_cast<TCustomMIMO*>(scaling.get())}) {
    ActiveSignals().Add(made);
    made->SetAutoCreated(true);
    made->SetDeleteOnNoSources(true);
    made->SetDisconnectOnNoSink(true);
  }
  lowPass->SetFilterFrequency(ini->ReadFloat(kSection, QStringLiteral("FilterFrequency"), 500));
  lowPass->ConnectSource(pressure.get());
  scaling->SetInputOffset(ini->ReadFloat(kSection, QStringLiteral("InputOffset"), -0.5));
  scaling->SetGain(ini->ReadFloat(kSection, QStringLiteral("Gain"), 1150000));  // not a text ID
  scaling->ConnectSource(lowPass->GetOutput(0).get());
  // Unit and range are set once the chain is fed, which would otherwise replace them.
  auto* scaled = static_cast<TCustomSource*>(scaling->GetOutputObj(0));
  // If the item refuses the unit text, its unit stays as it was and the range below is still
  // applied.
  SetItemText(scaled, "UnitUI", ini->ReadString(kSection, QStringLiteral("OutputUnit"), QStringLiteral("Pa")));
  scaled->SetOutputRange({ini->ReadFloat(kSection, QStringLiteral("OutputRangeMin"), 0),
                          ini->ReadFloat(kSection, QStringLiteral("OutputRangeMax"), 1000000)});
  // Connected last, so the block meets the scaled output with its unit and range already in place.
  block->ConnectSource(scaling->GetOutput(0).get());
}
