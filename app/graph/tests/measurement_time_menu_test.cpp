/*
 * Checks what a click on a graph's scale offers for the instrument behind its sources. Sources are
 * added to a frequency, time or bin scale, the scale fills its popup with a property of the
 * instrument, and a simulated click shows whether the popup opens. The instrument is a test double
 * that reports its settings by hand, so a test can switch modes and read back what a menu entry
 * wrote. Blocks placed between channel and scale show that the instrument is found upstream.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <memory>

#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/property_popup_menu.h"
#include "graph/base_scales.h"
#include "instruments/tests/test_instrument.h"
#include "signals/custom_mimo.h"
#include "signals/signal_interfaces.h"

namespace ss = scope_setting;

namespace {

// Turns a list of setting indices into a mask by OR, so a repeated index does no harm and an empty
// list gives 0.
constexpr TSettingMask Bits(std::initializer_list<TSettingIndex> settings) {
  TSettingMask mask = 0;
  for (TSettingIndex s : settings) mask |= SettingBit(s);
  return mask;
}

// A processing block with one output, fed by one source.
class TSingleInputBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0E6B1C2D-5A4F-4B8E-9C71-2D3E4F5A6B01}");
  static constexpr const char* kClassName = "TSingleInputBlock";
  explicit TSingleInputBlock(IInterface* controller) : TCustomMIMO(controller) { AddOutput(dtFloat64); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSingleInputBlock>(); }
};

// The result of an EMI measurement.
class TEMISource : public TCustomSource, public virtual IIOEMI {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0E6B1C2D-5A4F-4B8E-9C71-2D3E4F5A6B02}");
  static constexpr const char* kClassName = "TEMISource";
  explicit TEMISource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TEMISource>(); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IIOEMI::IID) return Provide<IIOEMI>(this, obj);
    return TCustomSource::GetOwnInterface(iid, obj);
  }
};

class MeasurementTimeMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    hw->Report(1, -1, ss::SampleFrequencyCount, 2);
    hw->Report(1, -1, ss::DataSizeMax, 1000000);
    // One sample frequency of 1 MHz is reported, so the highest frequency on offer is half of it,
    // the "500 k" expected below.
    hw->Report(1, -1, ss::SampleFrequencies, HertzToSetting(1e6));
    channel = QueryAs<ISource>(hw->GetChannel(0).get());
  }
  void TearDown() override { hw->HideNotify(); }

  // A left click in the middle of the scale; true when the popup opened.
  static bool ClickOpensPopup(TSourceScale& scale) {
    scale.resize(200, 30);
    const QPointF local(100, 15);
    QMouseEvent release(QEvent::MouseButtonRelease, local, scale.mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&scale, &release);
    const bool shown = scale.MeasurementTimePopupMenu()->isVisible();
    scale.MeasurementTimePopupMenu()->hide();
    return shown;
  }
  static QStringList Offered(const TSourceScale& scale) {
    QStringList texts;
    for (QAction* entry : scale.MeasurementTimePopupMenu()->ValueItems()) texts << entry->text().trimmed();
    return texts;
  }

  ComPtr<TTestHW> hw = MakeTestHW(1,
                                  Bits({0, 1, ss::Mode, ss::SampleFrequency, ss::SampleFrequencies,
                                        ss::SampleFrequencyCount, ss::DataSize, ss::DataSizeMax, ss::MeasurementTime}),
                                  Bits({0, 1, ss::Enabled}));
  ComPtr<ISource> channel;
};

TEST_F(MeasurementTimeMenu, FrequencyScaleOffersHalfTheSampleFrequencyOnClick) {
  ComPtr<TSingleInputBlock> block(NewObject<TSingleInputBlock>(nullptr));
  ASSERT_EQ(block->ConnectSource(channel.get()), connect_result::Done);
  TSourceFreqScale scale;
  // The scale lives on the stack, so it must not delete itself when Remove takes its last source.
  scale.DestroyIfNoSources = false;
  scale.Add(block->GetOutput(0).get());
  const ComPtr<IKxProperty> offered = scale.MeasurementTimePopupMenu()->KxProperty();
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->GetItemName(), "FrequencyRange");
  EXPECT_TRUE(ClickOpensPopup(scale));
  const QStringList texts = Offered(scale);
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts[0].startsWith("500 k")) << texts[0].toStdString();
  // Choosing the range sets the instrument's sample frequency.
  scale.MeasurementTimePopupMenu()->ValueItems()[0]->trigger();
  // The entry shows the frequency range, 500 kHz, while the instrument receives the sample
  // frequency, which is twice that.
  EXPECT_EQ(hw->Table(1, -1)[ss::SampleFrequency], HertzToSetting(1e6));

  // Once the source is gone there is nothing left to offer.
  scale.Remove(block->GetOutput(0).get());
  EXPECT_FALSE(scale.MeasurementTimePopupMenu()->KxProperty());
  block->DisconnectSources();
}

TEST_F(MeasurementTimeMenu, TimeScaleOffersTheMeasurementTimeOnlyInBlockMode) {
  TSourceTimeScale scale;
  scale.DestroyIfNoSources = false;
  scale.Add(channel.get());
  const ComPtr<IKxProperty> offered = scale.MeasurementTimePopupMenu()->KxProperty();
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->GetItemName(), "MeasurementTime");
  hw->Report(0, -1, ss::Mode, 1);  // the driver's bit for streaming
  // The property was offered before the mode was reported, so it is the click that has to look at
  // the current mode.
  EXPECT_FALSE(ClickOpensPopup(scale));
  hw->Report(0, -1, ss::Mode, 2);  // and for blocks
  EXPECT_TRUE(ClickOpensPopup(scale));
  scale.Remove(channel.get());
}

TEST_F(MeasurementTimeMenu, BinScaleAndSourcesWithoutInstrumentOfferNothing) {
  TSourceBinScale bins;
  bins.DestroyIfNoSources = false;
  bins.Add(channel.get());
  // The channel does belong to an instrument, so the empty menu comes from the kind of scale and
  // not from its source.
  EXPECT_FALSE(bins.MeasurementTimePopupMenu()->KxProperty());
  EXPECT_FALSE(ClickOpensPopup(bins));
  bins.Remove(channel.get());
}

TEST_F(MeasurementTimeMenu, FrequencyScaleOfEMIProcessingEditsItsVisibleRange) {
  struct TAsking : TDialogPresenter {
    int asked = 0;
    int32_t ShowMessage(TMessageRequest&) override { return mrOk; }
    // Counts the request and returns false, as if the user had cancelled, so the visible range is
    // not edited.
    bool ExecuteDialog(QDialog&) override { return ++asked, false; }
  };
  const auto presenter = std::make_shared<TAsking>();
  SetDialogPresenter(presenter);
  // The local shared pointer keeps the presenter alive, so this reference stays valid after the
  // global presenter is cleared.
  const int& asked = presenter->asked;
  ComPtr<TEMISource> emi(NewObject<TEMISource>(nullptr));
  ComPtr<TSingleInputBlock> block(NewObject<TSingleInputBlock>(nullptr));
  block->ConnectSource(channel.get());
  TSourceFreqScale scale;
  scale.DestroyIfNoSources = false;
  scale.Add(block->GetOutput(0).get());
  // The scale also holds a source with an instrument, which could fill the popup. The EMI source
  // takes precedence, and the click runs a dialog instead.
  scale.Add(emi.get());
  EXPECT_FALSE(ClickOpensPopup(scale));
  EXPECT_EQ(asked, 1);
  // The presenter is shared state and is cleared so that later tests do not meet this one.
  SetDialogPresenter(nullptr);
  scale.Remove(emi.get());
  scale.Remove(block->GetOutput(0).get());
  block->DisconnectSources();
}

}  // namespace
