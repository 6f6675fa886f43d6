/*
 * The tests bind the trigger system frame to a demo instrument and check both directions: settings
 * changed on the instrument must appear in the frame, and widget input must reach the settings.
 * Bind creates the instrument and hands its trigger to the frame, so it comes first in each test.
 * The helpers fetch the next settings from the instrument each time, which means the checks read
 * the instrument's state and not a copy held by the test. The source list, the panel below it, the
 * time-out and the pre-samples are covered, and finally the removal of the instrument.
 */
#include "instrumentui/triggerframes/trigger_system_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instrumentui/triggerframes/trigger_input_connected_frame.h"
#include "instrumentui/triggerframes/trigger_properties_frame_connected.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

// A demo instrument whose first channel has no trigger: the source list has no entry for it.
class TDemoWithUntriggeredFirstChannel : public TDemoHW {
 public:
  using TDemoHW::TDemoHW;
  // Callers must expect null for index 0, which is why UseOnly tests each channel before it
  // touches the trigger.
  ComPtr<IChannel> GetChannel(int32_t index) override { return index == 0 ? nullptr : TDemoHW::GetChannel(index); }
};

class TriggerSystemFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_NONE, QStringLiteral("None"));
    UIStrings->AddItem(KXID_ADVANCED, QStringLiteral("Advanced"));
    UIStrings->AddItem(KXID_TRIGGER_SOURCE_NOT_AVAILABLE, QStringLiteral("%s cannot be used."));
    frame = std::make_unique<TTriggerSystemConnectedFrame>();
    frame->OnTriggerHiding = [this](TTriggerSystemConnectedFrame*) { ++hidings; };
  }
  void TearDown() override {
    // The frame goes first, so the notification below no longer reaches it. A test that removed
    // the instrument itself leaves demo null.
    frame.reset();
    if (demo) demo->HideNotify();
  }
  template <class T = TDemoHW>
  void Bind(const char* description = "[Scope]\r\nChannelCount=2\r\nTriggerInputCount=1") {
    demo = ComPtr<TDemoHW>(NewObject<T>(QString::fromLatin1(description)));
    frame->SetInstrumentTrigger(Trigger().get());
  }
  ComPtr<IInstrumentTrigger> Trigger() { return QueryAs<IInstrumentTrigger>(static_cast<IInstrument*>(demo.get())); }
  ComPtr<IInstrumentTriggerSettings> Next() { return Trigger()->GetNextSettings(); }
  ComPtr<ITriggerInputSettings> ChannelTriggerNext(int32_t i) {
    return QueryAs<IChannelTrigger>(demo->GetChannel(i))->GetNextSettings();
  }
  ComPtr<ITriggerInputSettings> InputNext(int32_t i) {
    return QueryAs<ITriggerInputs>(static_cast<IInstrument*>(demo.get()))->GetInput(i)->GetNextSettings();
  }
  // All sources are switched off before the wanted ones are switched on, so the frame passes
  // through the state without a source on every call. The loop bound of 2 matches the ChannelCount
  // in Bind's default description.
  void UseOnly(std::initializer_list<ComPtr<ITriggerInputSettings>> used) {
    for (int32_t i = 0; i < 2; ++i)
      if (const ComPtr<IChannel> channel = demo->GetChannel(i)) ChannelTriggerNext(i)->SetUsed(false);
    InputNext(0)->SetUsed(false);
    for (const auto& source : used) source->SetUsed(true);
  }
  QStringList Entries() const {
    QStringList texts;
    for (int i = 0; i < frame->cbSource->count(); ++i) texts << frame->cbSource->itemText(i);
    return texts;
  }
  void Pick(int entry) {
    frame->cbSource->setCurrentIndex(entry);
    // Qt emits activated only for a choice made by the user, so setting the index alone would not
    // look like a pick to the frame.
    emit frame->cbSource->activated(entry);
  }
  void Type(QLineEdit* edit, const char* text) {
    edit->setText(QString::fromLatin1(text));
    // Setting the text does not commit it; the Return key does.
    QTest::keyClick(edit, Qt::Key_Return);
  }

  ComPtr<TDemoHW> demo;
  std::unique_ptr<TTriggerSystemConnectedFrame> frame;
  int hidings = 0;
};

TEST_F(TriggerSystemFrame, TheSourceListNamesEverySourceBetweenNoneAndAdvanced) {
  Bind();
  const QStringList entries = Entries();
  // None, two channels, one trigger input and Advanced make five, with the input at index 3.
  ASSERT_EQ(entries.size(), 5);
  EXPECT_EQ(entries.first(), "None");
  EXPECT_EQ(entries.last(), "Advanced");
  EXPECT_EQ(entries[3], QueryAs<ITriggerInputs>(static_cast<IInstrument*>(demo.get()))->GetInput(0)->GetName());
}

TEST_F(TriggerSystemFrame, TheUsedSourcesSelectTheirEntryAndThePanelBelow) {
  Bind();
  UseOnly({ChannelTriggerNext(1)});
  EXPECT_EQ(frame->cbSource->currentIndex(), 2);
  // The frame is never shown here, so isVisible would be false throughout. isHidden tells whether
  // the panel itself was hidden.
  EXPECT_FALSE(frame->TriggerPropertiesFrameConnected->isHidden());
  EXPECT_TRUE(frame->TriggerInputConnectedFrame->isHidden());
  EXPECT_TRUE(SameObject(frame->TriggerPropertiesFrameConnected->Trigger().get(),
                         QueryAs<IChannelTrigger>(demo->GetChannel(1)).get()));

  // Two used sources fit no single entry, so the list falls back to Advanced and the input panel
  // replaces the properties.
  UseOnly({ChannelTriggerNext(0), InputNext(0)});
  EXPECT_TRUE(frame->SourceAdvanced());
  EXPECT_FALSE(frame->TriggerInputConnectedFrame->isHidden());
  EXPECT_TRUE(frame->TriggerPropertiesFrameConnected->isHidden());
  // The time-out is set in the diagram then.
  EXPECT_TRUE(frame->edtTimeOut->isHidden());

  UseOnly({});
  EXPECT_EQ(frame->cbSource->currentIndex(), 0);
  EXPECT_TRUE(frame->TriggerPropertiesFrameConnected->isHidden());
  EXPECT_TRUE(frame->TriggerInputConnectedFrame->isHidden());
}

TEST_F(TriggerSystemFrame, APickedAdvancedEntryStaysUntilSourceAdvancedIsCleared) {
  Bind();
  UseOnly({ChannelTriggerNext(0)});
  Pick(4);
  EXPECT_TRUE(frame->SourceAdvanced());
  // One used source would normally select its own entry, here 3. The explicit pick of Advanced
  // outweighs that until it is cleared below.
  UseOnly({InputNext(0)});
  EXPECT_TRUE(frame->SourceAdvanced());
  frame->SetSourceAdvanced(false);
  EXPECT_EQ(frame->cbSource->currentIndex(), 3);
  frame->SelectSourceAdvanced();
  EXPECT_TRUE(frame->SourceAdvanced());
}

TEST_F(TriggerSystemFrame, PickingASourceMakesItTheOnlyOneUsed) {
  Bind();
  UseOnly({ChannelTriggerNext(0), InputNext(0)});
  // Entry 2 is the second channel. Picking it switches off both sources used before, and picking
  // None switches off the last one as well.
  Pick(2);
  EXPECT_TRUE(ChannelTriggerNext(1)->GetUsed());
  EXPECT_FALSE(ChannelTriggerNext(0)->GetUsed());
  EXPECT_FALSE(InputNext(0)->GetUsed());
  EXPECT_EQ(frame->cbSource->currentIndex(), 2);
  Pick(0);
  EXPECT_FALSE(ChannelTriggerNext(1)->GetUsed());
  EXPECT_EQ(frame->cbSource->currentIndex(), 0);
}

TEST_F(TriggerSystemFrame, EntriesFollowTheRowsWhenAChannelCannotTrigger) {
  Bind<TDemoWithUntriggeredFirstChannel>();
  ASSERT_EQ(Entries().size(), 4);  // none, channel 2, the input, advanced
  UseOnly({ChannelTriggerNext(1)});
  // The missing channel takes no entry, so the second channel moves up to 1 and the input to 2. An
  // entry must therefore be mapped through the listed rows and not through the channel index.
  EXPECT_EQ(frame->cbSource->currentIndex(), 1);
  EXPECT_TRUE(SameObject(frame->TriggerPropertiesFrameConnected->Trigger().get(),
                         QueryAs<IChannelTrigger>(demo->GetChannel(1)).get()));
  Pick(2);
  EXPECT_TRUE(InputNext(0)->GetUsed());
  EXPECT_FALSE(ChannelTriggerNext(1)->GetUsed());
  EXPECT_TRUE(SameObject(frame->TriggerPropertiesFrameConnected->Trigger().get(),
                         QueryAs<ITriggerInputs>(static_cast<IInstrument*>(demo.get()))->GetInput(0).get()));
}

TEST_F(TriggerSystemFrame, TimeOutStepsTypesAndGoesInfinite) {
  Bind();
  UseOnly({ChannelTriggerNext(0)});
  Next()->SetTimeOut(1);
  EXPECT_EQ(frame->edtTimeOut->text(), "1 s");
  // The buttons move by a factor of ten. 10 s is the upper end, so the up button is disabled
  // there.
  frame->btnTimeoutUp->click();
  EXPECT_DOUBLE_EQ(Next()->GetTimeOut(), 10);
  EXPECT_FALSE(frame->btnTimeoutUp->isEnabled());
  Next()->SetTimeOut(1);
  frame->btnTimeoutDown->click();
  EXPECT_NEAR(Next()->GetTimeOut(), 0.1, 1e-12);
  EXPECT_EQ(frame->edtTimeOut->text(), "100 ms");

  for (const char* typed : {"2 s", "2"}) {
    // Going back to 1 s before each text makes sure that "2" without a unit is really read as
    // seconds and does not just find the value of the first pass.
    Next()->SetTimeOut(1);
    Type(frame->edtTimeOut, typed);
    EXPECT_DOUBLE_EQ(Next()->GetTimeOut(), 2) << typed;
  }
  Type(frame->edtTimeOut, "abc");
  EXPECT_DOUBLE_EQ(Next()->GetTimeOut(), 2);

  Next()->SetTimeOut(3);
  frame->chkTimeoutInfinite->click();
  // An infinite time-out is stored as a negative number. The edit keeps its 3 s meanwhile, and
  // clearing the box takes the value from there.
  EXPECT_LT(Next()->GetTimeOut(), 0);
  EXPECT_FALSE(frame->edtTimeOut->isEnabled());
  EXPECT_FALSE(frame->btnTimeoutUp->isEnabled());
  EXPECT_FALSE(frame->btnTimeoutDown->isEnabled());
  frame->chkTimeoutInfinite->click();  // back to what the edit shows
  EXPECT_DOUBLE_EQ(Next()->GetTimeOut(), 3);
}

TEST_F(TriggerSystemFrame, PreSamplesStepByTenPointsUpToAll) {
  Bind();
  Next()->SetPreSamples(0.95);
  // 0.95 + 0.1 would exceed the whole record, so the step ends at 1.0 and the button is disabled.
  frame->btnPreSamplesUp->click();
  EXPECT_DOUBLE_EQ(Next()->GetPreSamples(), 1.0);
  EXPECT_FALSE(frame->btnPreSamplesUp->isEnabled());
  EXPECT_EQ(frame->edtPreSamples->text(), "100 %");
  Type(frame->edtPreSamples, "25 %");
  EXPECT_DOUBLE_EQ(Next()->GetPreSamples(), 0.25);
  frame->btnPreSamplesDown->click();
  EXPECT_NEAR(Next()->GetPreSamples(), 0.15, 1e-12);
  // Pre-samples valid only where the instrument writes the hold-off itself.
  EXPECT_EQ(frame->chkPresamplesValid->isHidden(), !((Next()->GetNativeSupportsSet() >> 14) & 1u));
}

TEST_F(TriggerSystemFrame, RemovingTheInstrumentUnbindsTheFrameOnce) {
  Bind();
  // The instrument announces its removal while the frame is still bound. The frame must drop its
  // trigger, report this exactly once and disable its controls, and it has to stay usable after
  // the instrument is released.
  demo->HideNotify();
  demo.reset();
  EXPECT_EQ(hidings, 1);
  EXPECT_FALSE(frame->InstrumentTrigger());
  EXPECT_FALSE(frame->edtTimeOut->isEnabled());
}

}  // namespace
