#include "main/font_configuration_warm_up.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

int Width(const QString& text) { return QFontMetrics(QFont(QStringLiteral("Sans Serif"), 9)).horizontalAdvance(text); }

// The main window measures its first texts while the configuration may still be loading.
TEST(FontConfigurationWarmUp, TextMeasuredDuringTheLoadMeasuresAsAfterIt) {
  const QString text = QStringLiteral("CH1 500 mV/div 0.123 ms");
  int during = 0;
  bool families = false;
  {
    const TFontConfigurationWarmUp warmUp;
    during = Width(text);
    families = !QFontDatabase::families().isEmpty();
  }
  EXPECT_TRUE(families);
  EXPECT_GT(during, 0);
  EXPECT_EQ(Width(text), during);
  for (int i = 0; i < 3; ++i) {
    const TFontConfigurationWarmUp again;  // a loaded configuration is kept: each ends at once
  }
  EXPECT_EQ(Width(text), during);
}

}  // namespace
