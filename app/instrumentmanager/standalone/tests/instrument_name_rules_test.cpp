#include "instrumentmanager/standalone/instrument_name_rules.h"

#include "core/objects/exception.h"

#include <gtest/gtest.h>

namespace {

const QList<TStandaloneFolderClaim> kOtherInstruments = {
    {QStringLiteral("RZ6"), QString(), QStringLiteral("/m/RZ6"), QString()},
    {QStringLiteral("Bench"), QStringLiteral("/data/bench"), QStringLiteral("/data/bench"),
     QStringLiteral("/m/Moving")},
};

TEST(StandaloneInstrumentNames, UniqueByNameAndFolder) {
  const struct {
    QString name, folder;
    bool unique;
  } cases[] = {
      {QStringLiteral("RZ6D"), QStringLiteral("/m/RZ6D"), true},
      {QStringLiteral("RZ6"), QStringLiteral("/elsewhere"), false},
      {QStringLiteral("rz6"), QStringLiteral("/m/rz6"), true},
      {QStringLiteral("Other"), QStringLiteral("/m/RZ6"), false},
      {QStringLiteral("Moving"), QStringLiteral("/m/Moving"), false},
      {QStringLiteral("Other"), QStringLiteral("/data/bench"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsUniqueStandaloneInstrumentName(kOtherInstruments, c.name, c.folder), c.unique) << c.name.toStdString();
}

TEST(StandaloneInstrumentNames, DefaultNameCountsUpFromTheBareText) {
  const QString base = QStringLiteral("Standalone");
  EXPECT_EQ(UniqueStandaloneDefaultName(base, [](const QString&) { return true; }), base);
  const QStringList taken = {base, base + u'1', base + u'2'};
  EXPECT_EQ(UniqueStandaloneDefaultName(base, [&](const QString& name) { return !taken.contains(name); }), base + u'3');
}

TEST(StandaloneInstrumentNames, ChecksRaiseForInvalidOrTakenValues) {
  const auto raises = [](const std::function<void()>& check) {
    try {
      check();
    } catch (const Exception&) {
      return true;
    }
    return false;
  };
  EXPECT_FALSE(raises(
      [] { CheckStandaloneInstrumentName(kOtherInstruments, QStringLiteral("New"), QStringLiteral("/m/New")); }));
  for (const QString& name : {QStringLiteral(".."), QStringLiteral("a/b"), QString(), QStringLiteral("RZ6")})
    EXPECT_TRUE(raises([&] { CheckStandaloneInstrumentName(kOtherInstruments, name, QStringLiteral("/m/x")); }))
        << name.toStdString();

  const auto checkPath = [](const QString& path, const QString& folder) {
    CheckStandaloneMeasurementsPath(kOtherInstruments, path, [folder] { return folder; });
  };
  EXPECT_FALSE(raises([&] { checkPath(QStringLiteral("/data/new"), QStringLiteral("/data/new")); }));
  EXPECT_FALSE(raises([&] { checkPath(QString(), QStringLiteral("/m/New")); }));
  EXPECT_TRUE(raises([&] { checkPath(QStringLiteral("/data/bench"), QStringLiteral("/data/bench2")); }));
  EXPECT_TRUE(raises([&] { checkPath(QStringLiteral("RZ6"), QStringLiteral("/m/RZ6")); }));
  EXPECT_TRUE(raises([&] { checkPath(QStringLiteral("Moving"), QStringLiteral("/m/Moving")); }));
  EXPECT_TRUE(raises([&] { checkPath(QStringLiteral("bad\npath"), QStringLiteral("/m/x")); }));
}

}  // namespace
