/*
 * Runs a table of texts through TryVariantTextToDouble, setting the application's decimal
 * separator before each row.
 */
#include "objectmodel/values/number_format.h"

#include <gtest/gtest.h>

TEST(TryVariantTextToDouble, FollowsTheApplicationsDecimalSeparator) {
  struct Case {
    QChar separator;
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{u'.', "1.5", true, 1.5}, {u'.', " -2e3 ", true, -2000}, {u'.', "1,5", false, 0},
                        {u',', "1,5", true, 1.5}, {u',', "1.5", false, 0},       {u'.', "", false, 0},
                        {u'.', "12abc", false, 0}};
  for (const Case& c : cases) {
    SetDecimalSeparator(c.separator);
    // A refused text must leave this -1 untouched.
    double value = -1;
    EXPECT_EQ(TryVariantTextToDouble(QString::fromLatin1(c.text), value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -1) << c.text;
  }
  // The setting outlives this test, so the point is put back for later ones.
  SetDecimalSeparator(u'.');
}
