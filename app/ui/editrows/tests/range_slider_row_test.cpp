/*
 * Checks the row that edits two separate properties, a low and a high bound, with one two-thumb
 * slider over a list of presets. Slider positions are indexes counted from the end of that list,
 * and the row translates both ways: a moved thumb writes a preset to its property, and a changed
 * property moves its thumb. TAutoRangeTarget supplies the two properties and counts the writes,
 * which shows when the row wrote and when it only read. The last test covers lifetime: the row
 * holds references to its properties and has to drop them when their object hides.
 */
#include "ui/editrows/range_slider.h"
#include "ui/editrows/range_slider_row.h"
#include "ui/editrows/tests/edit_rows_fixture.h"

#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/property_texts.h"

#include <QLabel>
#include <QPointer>

namespace {

// A pair of auto-range bounds that report their changes.
class TAutoRangeTarget : public TRowsTarget {
 public:
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [this] {
      // The qualified call gets the base description without virtual dispatch. A virtual call
      // would come back here while cls is still being initialised.
      TPublishedClass c(QStringLiteral("TAutoRangeTarget"), TRowsTarget::PublishedClass());
      c.Publish<TAutoRangeTarget>()
          .Property("AutoRangeMin", &TAutoRangeTarget::Min, &TAutoRangeTarget::SetMin)
          .Property("AutoRangeMax", &TAutoRangeTarget::Max, &TAutoRangeTarget::SetMax);
      return c;
    }();
    return &cls;
  }
  double Min() const { return min; }
  void SetMin(double v) {
    // The value is stored before Notify, so a listener that reads the property back sees the new
    // one. Equal values are not filtered out: each call counts as a write and notifies.
    min = v;
    ++minWrites;
    Notify("AutoRangeMin");
  }
  double Max() const { return max; }
  void SetMax(double v) {
    max = v;
    ++maxWrites;
    Notify("AutoRangeMax");
  }
  double min = 0.5, max = 8;
  int minWrites = 0, maxWrites = 0;
};

class RangeSliderRowTest : public EditRowsTest {
 protected:
  void SetUp() override {
    EditRowsTest::SetUp();
    // The inherited target now refers to the same object as pair, so that Prop finds the two
    // bounds. A test that wants the object to go must clear both pointers.
    target = ComPtr<TRowsTarget>(pair.get());
  }
  TKxPropertyObject* Bound(const QString& name, const QList<double>& presets) {
    TKxPropertyObject* item = Prop(name);
    item->AddAttributeAllowedSet(presets);
    item->AddAttributeKxUnit(QStringLiteral("V"));
    return item;
  }
  ComPtr<TAutoRangeTarget> pair{NewObject<TAutoRangeTarget>()};
  // Descending, so position p stands for presets[4 - p]: position 0 is 0.5, position 2 is 2 and
  // position 4 is 8.
  const QList<double> presets{8, 4, 2, 1, 0.5};
};

TEST_F(RangeSliderRowTest, SliderPositionsStandForThePresetsFromTheEndOfTheList) {
  TKxPropertyObject* low = Bound("AutoRangeMin", presets);
  TKxPropertyObject* high = Bound("AutoRangeMax", presets);
  auto* row = TRangeSliderEditRowFrame::CreateControl(P(low), P(high), &parent);
  TRangeSlider* slider = row->Slider();
  EXPECT_TRUE(row->objectName().startsWith('_'));
  EXPECT_TRUE(row->lblName->isHidden());
  EXPECT_EQ(row->GetLeftWidthNeeded(), 0);
  EXPECT_EQ(row->height(), slider->minimumHeight() + 4);
  EXPECT_FALSE(row->isHidden());
  EXPECT_TRUE(slider->isEnabled());
  EXPECT_EQ(slider->Min(), 0);
  EXPECT_EQ(slider->Max(), 4);
  EXPECT_EQ(slider->Low(), 0);
  EXPECT_EQ(slider->High(), 4);
  EXPECT_EQ(slider->CaptionMin(), "500 mV");
  EXPECT_EQ(slider->CaptionMax(), "8 V");
  EXPECT_EQ(slider->CaptionLow(), PropertyToUIString(P(low), 0));
  // Setting up the slider moves its thumbs, but that must not be written back to the properties.
  EXPECT_EQ(pair->minWrites + pair->maxWrites, 0);

  // A value outside the presets leaves the thumb where it was.
  pair->SetMin(3);
  EXPECT_EQ(slider->Low(), 0);
  pair->SetMin(2);
  EXPECT_EQ(slider->Low(), 2);

  // Dragging a thumb writes the preset; pushing the other one along writes that too.
  slider->SetHigh(1);
  // Position 1 is presets[3], which is 1. The low thumb stood at position 2 and cannot stay above
  // the high one, so it is pushed to position 1 as well.
  EXPECT_EQ(pair->max, 1);
  EXPECT_EQ(pair->min, 1);
  EXPECT_EQ(slider->Low(), 1);

  row->resize(320, row->height());
  row->SetLeftWidth(100);
  EXPECT_EQ(slider->geometry().left(), 100);
  EXPECT_EQ(slider->width(), 320 - 100 - 8);
}

TEST_F(RangeSliderRowTest, AMissingPropertyOrPresetListLeavesTheSliderValidAndOff) {
  TKxPropertyObject* high = Bound("AutoRangeMax", presets);
  auto* row = TRangeSliderEditRowFrame::CreateControl(nullptr, P(high), &parent);
  // One missing property is enough to hide the row, and the presets of the other one are not used.
  EXPECT_TRUE(row->isHidden());
  EXPECT_FALSE(row->Slider()->isEnabled());
  EXPECT_EQ(row->Slider()->Max(), 0);
  EXPECT_TRUE(row->Presets().isEmpty());

  // Both bound, but without presets: a single position and nothing to choose.
  auto* bare = TRangeSliderEditRowFrame::CreateControl(P(Prop("AutoRangeMin")), P(high), &parent);
  EXPECT_EQ(bare->Slider()->Min(), 0);
  EXPECT_EQ(bare->Slider()->Max(), 0);
  EXPECT_FALSE(bare->Slider()->isEnabled());
  // Position 3 lies beyond the only position, 0, so the thumb does not move and nothing reaches
  // the property.
  bare->Slider()->SetHigh(3);
  EXPECT_EQ(pair->maxWrites, 0);
}

TEST_F(RangeSliderRowTest, FollowsTheEnabledAndVisibleStateOfBothProperties) {
  TKxPropertyObject* low = Bound("AutoRangeMin", presets);
  TKxPropertyObject* high = Bound("AutoRangeMax", presets);
  auto* row = TRangeSliderEditRowFrame::CreateControl(P(low), P(high), &parent);
  // Either property can switch the row off: here the high one disables the slider, and further
  // down the low one hides the row.
  high->SetEnabled(false);
  EXPECT_FALSE(row->Slider()->isEnabled());
  high->SetEnabled(true);
  EXPECT_TRUE(row->Slider()->isEnabled());
  low->SetVisible(false);
  EXPECT_TRUE(row->isHidden());
  low->SetVisible(true);
  EXPECT_FALSE(row->isHidden());
}

TEST_F(RangeSliderRowTest, LetsGoOfItsPropertiesWhenTheirObjectGoes) {
  bool destroyed = false;
  pair->destroyed = &destroyed;
  auto* row = TRangeSliderEditRowFrame::CreateControl(P(Bound("AutoRangeMin", presets)),
                                                      P(Bound("AutoRangeMax", presets)), &parent);
  // A plain pointer that holds no reference. Once target and pair are cleared, the object lives
  // only through the references held by the row's side.
  TAutoRangeTarget* object = pair.get();
  target = nullptr;
  pair = nullptr;
  // A panel outliving its object must not keep it alive: the row drops both properties when the
  // object hides and goes away once that event has been handled.
  object->Hide();
  // The last reference went during Hide, so object dangles from here on and must not be used
  // again.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(row->PropertyLow(), nullptr);
  EXPECT_EQ(row->PropertyHigh(), nullptr);
  EXPECT_TRUE(row->isHidden());
  QPointer<QWidget> watched(row);
  // No event loop runs in the test, so the deferred deletion has to be delivered by hand before
  // the row really goes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
}

}  // namespace
