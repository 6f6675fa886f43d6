/*
 * Checks how the logo widget picks its picture, sizes itself, paints, and opens its site. The
 * height asked for is brought down to one the widget offers, and the picture, logo width and
 * minimum width follow from it. The paint test reads pixels from a grabbed image, and the link
 * test puts in its own texts and link opener.
 */
#include "services/korvex_logo.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/link_opening.h"
#include "services/tests/scoped_ui_texts.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KorvexLogo, HeightPicksThePictureThatFits) {
  struct {
    // 55 falls to 48, and 10 lies below the smallest height, 16, and gives no logo. 130 falls to
    // 128, which has no picture of its own: the 96 high one is stretched by 128 / 96.
    int32_t asked, height, pictureHeight;
  } const cases[] = {{20, 16, 16},  {16, 16, 16},   {55, 48, 48}, {96, 96, 96},
                     {100, 96, 96}, {130, 128, 96}, {10, 0, 0},   {0, 0, 0}};
  for (const auto& c : cases) {
    TKorvexLogo logo;
    logo.SetLogoHeight(c.asked);
    EXPECT_EQ(logo.LogoHeight(), c.height) << c.asked;
    EXPECT_EQ(logo.Logo().height(), c.pictureHeight) << c.asked;
    // A zero height comes with an empty picture, so the division by its height is left out.
    const int32_t width =
        c.height == 0 ? 0 : int32_t(std::lround(double(c.height) / c.pictureHeight * logo.Logo().width()));
    EXPECT_EQ(logo.LogoWidth(), width) << c.asked;
    EXPECT_EQ(logo.minimumWidth(), c.height == 0 ? 0 : width + 4) << c.asked;
  }
}

TEST(KorvexLogo, ShrinksWithASmallerLogoAndDrawsItStretchedBelowTheMargin) {
  TKorvexLogo logo;
  logo.SetLogoHeight(130);
  const int32_t wide = logo.minimumWidth();
  logo.SetLogoHeight(24);
  EXPECT_LT(logo.minimumWidth(), wide);
  logo.SetLogoHeight(130);
  // The extra 8 make the widget 136 high, so row 131, just below the logo, exists and can be read.
  logo.resize(logo.LogoWidth() + 8, logo.LogoHeight() + 8);
  const QImage shot = logo.grab().toImage();
  // The picture's blue tile spans its height but for 2 %: drawn from the margin (2, 3) on, it
  // covers the rows 6..127 of the 128 high logo, and nothing is drawn below.
  const auto blue = [&shot](int x, int y) {
    const QRgb pixel = shot.pixel(x, y);
    // White, grey and black have equal red and blue, so they do not count as blue.
    return qBlue(pixel) > qRed(pixel) + 60;
  };
  EXPECT_FALSE(blue(12, 3));
  EXPECT_TRUE(blue(12, 3 + 4));
  EXPECT_TRUE(blue(12, 3 + 124));
  EXPECT_FALSE(blue(12, 3 + 128));
}

TEST(KorvexLogo, HintNamesTheSiteAndAClickOpensIt) {
  const TScopedUITexts texts({{KXID_WEB_ADDRESS, "https://www.korvex.example"}, {KXID_VISIT_THE_WEB_SITE, "Visit %s"}});
  QStringList opened;
  const TURLOpener saved = SetURLOpener([&](const QUrl& url) { opened << url.toString(); });
  TKorvexLogo logo;
  logo.SetLogoHeight(32);
  EXPECT_EQ(logo.toolTip(), "Visit www.korvex.example");
  EXPECT_EQ(logo.cursor().shape(), Qt::PointingHandCursor);
  logo.resize(logo.LogoWidth() + 4, logo.LogoHeight() + 4);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&logo, &click);
  }
  // Put back while the captured list still exists, since the test's opener writes into it.
  SetURLOpener(saved);
  EXPECT_EQ(opened, QStringList({"https://www.korvex.example"}));
}

}  // namespace
