/*
 * Checks that a cursor view passes on the changes of its value table and paints that table
 * together with its base information. The view hooks handlers into the table, and either of the
 * two may go first, so both orders are tested for handlers left behind. The painting tests draw
 * into an image and look for pixels of the exact text colour.
 */
#include "graph/cursor_view.h"

#include "core/resources/kx_strings.h"
#include "graph/scale_settings.h"
#include "graph/values/tests/sample_source.h"
#include "graph/values/value_collection.h"
#include "signals/tests/hide_at_end.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CursorView : public ::testing::Test {
 protected:
  // The table is handed to made as well as returned, so each test's tables are registered there.
  ComPtr<TValueCollection> NewTable() { return made(ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr))); }
  // The bounding box of the pixels drawn in colour.
  static QRect Inked(const QImage& image, QColor colour) {
    // Starts as a null rectangle, which stays empty when no pixel matches. Blended edge pixels
    // differ from the colour and are not counted.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
  }
  THideAtEnd made;
};

TEST_F(CursorView, ReportsTableChangesUntilEitherGoes) {
  auto table = NewTable();
  int changes = 0;
  auto view = std::make_unique<TCursorView>(nullptr, table.get());
  view->OnChange = [&](TCursorView*) { ++changes; };
  table->SetStdMeasurements(SetOf(smMax));
  table->SetCaption("Scope");
  // A lower bound, since one setter may report more than one change.
  EXPECT_GE(changes, 2);

  // The table outlives the view here, so the view has to clear its handlers or the next caption
  // change would call into a destroyed object.
  view.reset();
  EXPECT_FALSE(table->OnCaptionChanged);
  EXPECT_FALSE(table->OnReleaseContainer);
  table->SetCaption("after");  // reaches no view

  auto released = NewTable();
  TCursorView detached(nullptr, released.get());
  detached.OnChange = [&](TCursorView*) { ++changes; };
  // The other order: the view lives on but must forget the table, and later changes to the table
  // no longer count.
  released->ReleaseContainer();
  EXPECT_EQ(detached.ValueCollection(), nullptr);
  const int before = changes;
  released->SetCaption("later");
  EXPECT_EQ(changes, before);
}

TEST_F(CursorView, PrintsTheTableAndTheBaseInformationBesideIt) {
  auto table = NewTable();
  auto source = made(SampleSource(std::vector<double>(10, 1.0), 1000));
  table->SetStdMeasurements(SetOf(smMax));
  table->ConnectSource(source.get());
  TCursorView view(nullptr, table.get());
  // Far wider than the table needs, which leaves room for the base information at its right.
  QImage image(600, 100, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    view.PrintTo(painter, image.rect(), nullptr);
  }
  const QRect white = Inked(image, Qt::white);
  ASSERT_FALSE(white.isEmpty());
  EXPECT_GT(white.right(), 200);  // the base information stands right of the table

  // Scale settings that always use their default colour give the text colour.
  TScaleSettings looks;
  looks.SetAlwaysUseDefaultColor(true);
  looks.SetDefaultTextColor(RGBColor(255, 0, 0));
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    view.PrintTo(painter, image.rect(), &looks);
  }
  // No white may remain: the colour from the settings applies to the table and the base
  // information alike.
  EXPECT_TRUE(Inked(image, Qt::white).isEmpty());
  EXPECT_FALSE(Inked(image, Qt::red).isEmpty());
}

}  // namespace
