/*
 * Checks that a TPublishedClass finds published names only in full and whatever their case, and
 * that the search runs from a class to its base, with own entries first, but not from a base to
 * its derived class.
 */
#include "objectmodel/items/published_class.h"

#include <gtest/gtest.h>

namespace {

TEST(PublishedClass, FindsNamesWithoutRegardToCaseOwnEntriesFirst) {
  TPublishedClass base(QStringLiteral("TBase"));
  base.AddProperty({QStringLiteral("Range"), nullptr, {}, {}});
  base.AddProperty({QStringLiteral("RangeMin"), nullptr, {}, {}});
  base.AddProperty({QStringLiteral("Größe"), nullptr, {}, {}});
  TPublishedClass derived(QStringLiteral("TDerived"), &base);
  derived.AddProperty({QStringLiteral("range"), nullptr, {}, {}});
  derived.AddMethod({QStringLiteral("Start"), {}});

  struct Case {
    const char* name;
    const TPublishedProperty* found;
  };
  // Expected results are addresses, which tell the derived entry from the base's entry of the same
  // name. Case folding does not stretch ß to SS, so GRÖSSE matches nothing.
  const Case cases[] = {
      {"RANGE", &derived.OwnProperties()[0]},
      {"rangemin", &base.OwnProperties()[1]},
      {"RangeMi", nullptr},
      {"RangeMinX", nullptr},
      {"Rang", nullptr},
      {"", nullptr},
      {"GRÖSSE", nullptr},
      {"größe", &base.OwnProperties()[2]},
  };
  for (const Case& c : cases) EXPECT_EQ(derived.FindProperty(QString::fromUtf8(c.name)), c.found) << c.name;
  EXPECT_NE(derived.FindMethod(QStringLiteral("start")), nullptr);
  EXPECT_EQ(derived.FindMethod(QStringLiteral("Starts")), nullptr);
  EXPECT_EQ(base.FindMethod(QStringLiteral("Start")), nullptr);
}

}  // namespace
