// SPDX-License-Identifier: GPL-3.0-or-later
// The burst-mode selector of the generator toolbars: its fixed list order, its visibility per
// generator, the trace of a choice and the rebuild when the offered modes change; the four kinds
// of generator item follow their generator alike.
#include "toolbars/generator_items.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/kx_toolbar_combo_box.h"
#include "coregui/uibase/usage_trace.h"
#include "generator/demo_fg.h"
#include "generator/tests/test_valid_generator.h"
#include "toolbars/toolbar_items.h"

#include <QHash>
#include <QToolBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the entries from top to bottom, so a comparison also checks the order of the list.
QStringList BurstBoxTexts(const TKxSpTBXComboBox& box) {
  QStringList texts;
  for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
  return texts;
}

// A burst item on a toolbar of its own, bound to the generator.
struct TBurstItemOnToolbar {
  explicit TBurstItemOnToolbar(IFunctionGenerator* generator) : pool(nullptr) {
    // The strings are loaded before the items are created, and the item is put on the toolbar
    // before a test asks for its box.
    InitializeKXStrings();
    CreateGeneratorItems(pool, generator);
    item = qobject_cast<TItemGeneratorBurstMode*>(pool.Find(QStringLiteral("TItemGeneratorBurstMode")));
    toolbar.addAction(item);
    toolbar.show();
  }
  // Gives null when the item has no box yet, so the tests assert the result before they use it.
  TKxSpTBXComboBox* Box() const { return item->Boxes().value(0); }

  // The pool is declared before the toolbar, so the toolbar is destroyed first, while the pool
  // that supplied its item still exists.
  TTBItemContainer pool;
  QToolBar toolbar;
  TItemGeneratorBurstMode* item = nullptr;
};

// Translates modes to captions independently of the item under test. A mode without an entry in
// the table would look up text id 0, so a new mode needs a line here.
QStringList BurstModeTexts(const QList<TBurstMode>& modes) {
  static const QHash<TBurstMode, uint32_t> ids{{bmDisabled, KXID_CONTINUOUS},
                                               {bmCount, KXID_COUNT},
                                               {bmGatedPeriods, KXID_GATED_PERIODS},
                                               {bmGated, KXID_GATED},
                                               {bmGatedPeriodStart, KXID_GATED_PERIOD_START},
                                               {bmGatedPeriodFinish, KXID_GATED_PERIOD_FINISH},
                                               {bmGatedRun, KXID_GATED_RUN},
                                               {bmGatedRunOutput, KXID_GATED_RUN_OUTPUT},
                                               {bmSampleCount, KXID_SAMPLE_COUNT},
                                               {bmSampleCountOutput, KXID_SAMPLE_COUNT_OUTPUT}};
  QStringList texts;
  for (const TBurstMode mode : modes) texts << UIString(ids.value(mode));
  return texts;
}

// Only an arbitrary waveform in the sample-frequency mode counts samples.
void SetArbitrarySampleMode(IFGSettings& settings) {
  // The signal type has to come first, because the sample-frequency mode is open only to some
  // types. The assertion ends this helper but not the calling test.
  settings.SetSignalType(gstArbitrary);
  settings.SetMode(gmSampleFrequency);
  ASSERT_EQ(settings.GetMode(), gmSampleFrequency);
}

}  // namespace

// Checks a generator restricted to two modes and one that offers every mode; in both cases the box
// must list exactly the offered ones.
TEST(GeneratorBurstModeItem, ListsTheOfferedModesInItsOwnOrder) {
  InitializeKXStrings();
  const auto twoModes = MakeTestValidFG(QString(), QStringLiteral("[Generator]\nBurstModes=Disabled;Count\n"));
  TBurstItemOnToolbar two(twoModes.get());
  ASSERT_TRUE(two.Box());
  EXPECT_EQ(BurstBoxTexts(*two.Box()), BurstModeTexts({bmDisabled, bmCount}));

  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  // Done before the item is created, so the box is first filled with the sample-counting modes on
  // offer.
  SetArbitrarySampleMode(*generator->GetCurrent());
  TBurstItemOnToolbar all(generator.get());
  ASSERT_TRUE(all.Box());
  EXPECT_EQ(BurstBoxTexts(*all.Box()), BurstModeTexts(GeneratorBurstModeListOrder()));
  EXPECT_EQ(all.Box()->currentText(), UIString(KXID_CONTINUOUS));
}

// Choose must report the choice first and write it afterwards. The recorder reads the settings at
// the moment of the trace, which makes the order visible.
TEST(GeneratorBurstModeItem, ChoosingTracesTheModeBeforeWritingIt) {
  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  SetArbitrarySampleMode(*settings);
  TBurstItemOnToolbar bar(generator.get());
  ASSERT_TRUE(bar.Box());
  const int sampleCount = bar.Box()->findText(UIString(KXID_SAMPLE_COUNT));
  ASSERT_EQ(sampleCount, 2) << "the fixed order puts the sample count third";
  QStringList traces;
  const auto previous = TUsageStatistics::SetRecorder([&](TUsageTraceKind, const QString& name, const QVariant& value) {
    // Builds name=value/mode, where mode is the burst mode still in force at that moment. The
    // expected ending /0 is the mode before the choice; had the write come first, the number of
    // bmSampleCount would stand there.
    traces << name + QLatin1Char('=') + value.toString() + QLatin1Char('/') + QString::number(settings->GetBurstMode());
  });
  bar.item->Choose(*bar.Box(), sampleCount);
  // The recorder refers to local variables of this test, so the previous one must be back in place
  // before they go out of scope.
  TUsageStatistics::SetRecorder(previous);
  EXPECT_EQ(traces, QStringList{QStringLiteral("GeneratorWindow.Toolbar.BurstMode=SampleCount/0")});
  EXPECT_EQ(settings->GetBurstMode(), bmSampleCount);
  EXPECT_EQ(bar.Box()->currentIndex(), sampleCount);
  EXPECT_EQ(bar.Box()->toolTip(), UIString(KXID_MODE_10036A) + QStringLiteral(" : ") + UIString(KXID_SAMPLE_COUNT));
}

TEST(GeneratorBurstModeItem, IsHiddenForAGeneratorWithoutBurstsAndShownUnbound) {
  const auto noBursts = MakeTestValidFG(QString(), QStringLiteral("[Generator]\nBurstModes=\nBurstCountMax=0\n"));
  // The expectation is taken from the generator's own mask of natively settable settings, bit 24,
  // so the item must agree with whatever the validated generator reports.
  const bool native = noBursts->GetCurrent()->GetNativeSupportsSet() & SettingBit(24);
  TBurstItemOnToolbar hidden(noBursts.get());
  ASSERT_TRUE(hidden.Box());
  EXPECT_EQ(hidden.item->isVisible(), native);
  // isVisibleTo asks whether the box would show inside its toolbar, so the result does not depend
  // on the toolbar being on screen.
  EXPECT_EQ(hidden.Box()->isVisibleTo(&hidden.toolbar), native);

  TBurstItemOnToolbar unbound(nullptr);
  ASSERT_TRUE(unbound.Box());
  EXPECT_TRUE(unbound.item->isVisible());
}

TEST(GeneratorBurstModeItem, ANewSetOfModesRebuildsTheList) {
  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  TBurstItemOnToolbar bar(generator.get());
  ASSERT_TRUE(bar.Box());
  // The modes on offer depend on the signal type: a switch changes the set.
  settings->SetBurstMode(bmCount);
  // One item stays bound through all three types, so each pass checks that the existing box is
  // refilled and not that a new one is filled correctly.
  for (const TGeneratorSignalType type : {gstNoise, gstArbitrary, gstSquare}) {
    settings->SetSignalType(type);
    int expected = 0;
    // Counts the set bits of the mask, one bit per mode from 0 to 9. A mask with bits 0, 1 and 8
    // set gives three entries.
    for (int mode = 0; mode < 10; ++mode) expected += (settings->GetBurstModes() >> mode) & 1;
    EXPECT_EQ(bar.Box()->count(), expected) << "signal type " << int(type) << " modes " << settings->GetBurstModes();
    // A signal type may not offer the counting mode set above, so the expected text follows the
    // mode the settings report now.
    EXPECT_EQ(bar.Box()->currentText(), UIString(settings->GetBurstMode() == bmCount ? KXID_COUNT : KXID_CONTINUOUS))
        << "signal type " << int(type) << " count " << bar.Box()->count() << " mode " << int(settings->GetBurstMode());
  }
}

// Each mode's entry shows a picture of its own, three times as wide as high, and the closed box
// shows the chosen mode's picture before its text: a strip of square pictures gave the first
// three modes only, each entry a row of three unrelated icons, and the closed box showed its text
// alone, cut after a few letters.
TEST(GeneratorBurstModeItem, EveryModeHasAPictureOfItsOwn) {
  InitializeKXStrings();
  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  SetArbitrarySampleMode(*generator->GetCurrent());
  TBurstItemOnToolbar all(generator.get());
  ASSERT_TRUE(all.Box());
  const TKxSpTBXComboBox& box = *all.Box();
  // Needs the arbitrary sample mode set above; with fewer modes on offer the loop would leave some
  // pictures unchecked.
  ASSERT_EQ(box.count(), 10);
  const TImageList& images = GeneratorModeImages();
  ASSERT_EQ(images.Count(), 10);
  // The box must use the full width of the pictures, as a square icon size would shrink or cut
  // them.
  EXPECT_EQ(box.iconSize(), QSize(images.Width(), images.Height()));
  EXPECT_EQ(images.Width(), 3 * images.Height());
  QList<QImage> pictures;
  for (int i = 0; i < box.count(); ++i) {
    // The mode comes from the entry's data and not from its row, because the list order differs
    // from the numbering of the modes.
    const auto mode = TBurstMode(box.itemData(i).toInt());
    const int image = GeneratorBurstModeImageIndex(mode);
    ASSERT_TRUE(image >= 0 && image < images.Count()) << int(mode);
    // One common pixel format makes the alpha test below valid and lets QImage compare pictures by
    // their pixels.
    const QImage picture = images.Image(image).convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) > 0;
    // Counts the pixels that are not fully transparent. A picture 48 wide and 16 high needs more
    // than 48 of its 768 pixels drawn, so an empty or nearly empty one fails.
    EXPECT_GT(drawn, picture.width()) << "mode " << int(mode) << " draws a line across its picture";
    EXPECT_FALSE(pictures.contains(picture)) << "mode " << int(mode) << " looks like another";
    pictures << picture;
    EXPECT_FALSE(box.itemIcon(i).isNull()) << "the closed box shows mode " << int(mode) << "'s picture";
  }
}

namespace {

// Each kind of generator item records what reaches it of its generator's settings.
template <class TItem>
class TRecordingItem : public TItem {
 public:
  using TItem::TItem;
  // One entry per notification: the size tells how often the item was told, and the values tell
  // which settings were named.
  std::vector<TSettingMask> changes;

 protected:
  // Replaces the item's own reaction without calling it, so the test sees the notifications alone.
  void ItemChanged(TSettingMask changed) override { changes.push_back(changed); }
};

// An empty fixture that only carries the type parameter; the test body runs once for each item
// class in the list below.
template <class TItem>
class GeneratorItemKinds : public ::testing::Test {};
using TGeneratorItemKinds = ::testing::Types<TCustomItemGenerator, TCustomControlItemGenerator,
                                             TCustomPanelItemGenerator, TCustomLabelItemGenerator>;
TYPED_TEST_SUITE(GeneratorItemKinds, TGeneratorItemKinds);

TYPED_TEST(GeneratorItemKinds, FollowTheCurrentSettingsOfTheirGenerator) {
  const ComPtr<TDemoFG> generator(NewObject<TDemoFG>(QStringLiteral("QV5")));
  const ComPtr<IFGSettings> current = generator->GetCurrent();
  TRecordingItem<TypeParam> item(nullptr);
  item.SetGenerator(generator.get());
  EXPECT_EQ(item.Generator(), static_cast<IFunctionGenerator*>(generator.get()));
  EXPECT_EQ(item.GeneratorCurrent(), current.get());
  // Binding must produce exactly one notification that names every setting, so that an item can
  // show the whole state at once.
  EXPECT_EQ(item.changes, std::vector<TSettingMask>{kAllSettingBits}) << "the present state at binding";

  item.SetGeneratorCurrent(current.get());
  EXPECT_EQ(item.changes.size(), 1u) << "the same settings again change nothing";
  // Picks a mode different from the present one, since writing the same value again might not
  // count as a change.
  current->SetBurstMode(current->GetBurstMode() == bmCount ? bmDisabled : bmCount);
  EXPECT_GT(item.changes.size(), 1u) << "a change of the settings reaches the item";

  item.SetGenerator(nullptr);
  EXPECT_EQ(item.Generator(), nullptr);
  EXPECT_EQ(item.GeneratorCurrent(), nullptr);
  // Taken after unbinding, because releasing the generator may itself notify the item.
  const size_t unbound = item.changes.size();
  // Whatever the mode was before, at least one of these two writes changes it, so silence proves
  // that the item is disconnected.
  current->SetBurstMode(bmDisabled);
  current->SetBurstMode(bmCount);
  EXPECT_EQ(item.changes.size(), unbound) << "an unbound item hears nothing";
}

}  // namespace
