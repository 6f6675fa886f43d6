/*
 * Checks loading a colour scheme from the application's ini into a component's properties. One
 * section names the scheme in use and another holds its stored text under that name.
 * LoadSchemeInto answers an empty name when the stored scheme was loaded, and otherwise the name,
 * so the caller can turn to a built-in one. Entries go in through Store, which updates the file
 * before the next call.
 */
#include "coregui/uibase/scheme_ini.h"

#include <gtest/gtest.h>

#include "core/resources/tests/app_environment.h"
#include "coregui/routines/widget_routines.h"

namespace {

class TLampScheme : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Back MEMBER back)
  Q_PROPERTY(int Lit MEMBER lit)
  Q_PROPERTY(int Dim MEMBER dim)
  Q_PROPERTY(bool Frame MEMBER frame)

 public:
  // The defaults 1, 2, 3 and false differ from every value in StoredLampText, so a property that
  // was touched shows up.
  int back = 1, lit = 2, dim = 3;
  bool frame = false;
};

QString StoredLampText() {
  TLampScheme stored;
  stored.back = 0x112233;
  stored.lit = 0x445566;
  stored.dim = 0x778899;
  stored.frame = true;
  return ComponentToHex(&stored);
}

class SchemeIni : public AppEnvironmentTest {
 protected:
  void Store(const QString& section, const QString& key, const QString& value) {
    TAppIniAccess ini;
    ini->WriteString(section, key, value);
    ini->UpdateFile();
  }
};

TEST_F(SchemeIni, AWholeStoredSchemeLoadsAndAnswersNoName) {
  Store("LampAppearance", "Uses", "Mine");
  Store("LampSchemes", "Mine", StoredLampText());
  TLampScheme lamp;
  EXPECT_EQ(LoadSchemeInto(&lamp, "LampAppearance", "LampSchemes", "Uses", "Night"), QString());
  EXPECT_EQ(lamp.back, 0x112233);
  EXPECT_EQ(lamp.dim, 0x778899);
  EXPECT_TRUE(lamp.frame);
}

TEST_F(SchemeIni, ANameWithoutStoredSchemeIsAnsweredForTheBuiltInOnes) {
  TLampScheme lamp;
  EXPECT_EQ(LoadSchemeInto(&lamp, "LampAppearance", "LampSchemes", "Uses", "Night"), "Night");
  Store("LampAppearance", "Uses", "Day");
  // Day is named but has no entry in LampSchemes, so the name itself comes back.
  EXPECT_EQ(LoadSchemeInto(&lamp, "LampAppearance", "LampSchemes", "Uses", "Night"), "Day");
  EXPECT_EQ(LoadSchemeInto(nullptr, "LampAppearance", "LampSchemes", "Uses", "Night"), "Day");
  EXPECT_EQ(lamp.back, 1);
}

// A damaged entry leaves the component whole and answers the name as if nothing were stored.
TEST_F(SchemeIni, ADamagedStoredSchemeLeavesTheComponentAsItWas) {
  // Cut to three quarters, the text can still begin with readable properties, so a load that
  // applied them one by one would leave a half-changed lamp.
  const QString whole = StoredLampText();
  const struct {
    const char* what;
    QString text;
  } cases[] = {{"truncated", whole.left(whole.size() * 3 / 4)},
               {"no hexadecimal text", QStringLiteral("$00FF00;$FFFF00")},
               {"foreign bytes", QStringLiteral("0123456789ABCDEF0123456789ABCDEF")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store("LampAppearance", "Uses", "Day");
    Store("LampSchemes", "Day", c.text);
    TLampScheme lamp;
    EXPECT_EQ(LoadSchemeInto(&lamp, "LampAppearance", "LampSchemes", "Uses", "Night"), "Day");
    EXPECT_EQ(lamp.back, 1);
    EXPECT_EQ(lamp.lit, 2);
    EXPECT_EQ(lamp.dim, 3);
    EXPECT_FALSE(lamp.frame);
  }
}

TEST_F(SchemeIni, SchemeChoicesReachTheFileAtOnce) {
  WriteSchemesValue("ChannelColors", "Light");
  WriteAppIniString("MeterAppearance", "SchemeUsed", "Fog");
  Store("Schemes.ChannelColors", "Mine", "$0000FF");
  const QString file = AppIniFileName();
  // A second reader of the same file sees what is on disk, not the values the application holds in
  // memory.
  TMemIniFile disk(file);
  EXPECT_EQ(disk.ReadString("Schemes", "ChannelColors", ""), "Light");
  EXPECT_EQ(disk.ReadString("MeterAppearance", "SchemeUsed", ""), "Fog");
  EXPECT_EQ(ReadSchemesValue("ChannelColors", "Dark"), "Light");
  EXPECT_EQ(ReadSchemesValue("SourceColors", "Dark"), "Dark");
  // Subject schemes live in a section of their own, here Schemes.ChannelColors, apart from the
  // choice kept in Schemes.
  EXPECT_EQ(ReadSubjectSchemeValue("ChannelColors", "Mine", ""), "$0000FF");
}

}  // namespace

#include "scheme_ini_test.moc"
