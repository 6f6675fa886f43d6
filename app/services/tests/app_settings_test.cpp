// SPDX-License-Identifier: GPL-3.0-or-later
// The application settings as they are stored and read back.

#include "services/app_settings.h"

#include "core/resources/app_ini.h"
#include "core/resources/tests/app_environment.h"
#include "ui/objecteditform/object_edit_forms.h"

#include <memory>

namespace {

// Texts written straight into the application's INI are read through the settings functions, and
// values set through those functions are read back as text. Store and Stored each open a
// short-lived access of their own, while the fixture holds another from SetUp to TearDown, so what
// one writes the next still finds. The later tests use the same fixture under a second name.
class ShowObjectTree : public AppEnvironmentTest {
 protected:
  // The store lives while someone holds it, as the running program does.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    held = std::make_unique<TAppIniAccess>();
  }
  void TearDown() override {
    // Let go before the base class takes down the environment the store belongs to.
    held.reset();
    AppEnvironmentTest::TearDown();
  }
  static void Store(const QString& text) {
    TAppIniAccess ini;
    ini->WriteString("ApplicationGeneral", "Show object tree", text);
  }
  static QString Stored() {
    TAppIniAccess ini;
    // The default "missing" tells a key that was never written from one holding an empty text.
    return ini->ReadString("ApplicationGeneral", "Show object tree", "missing");
  }
  std::unique_ptr<TAppIniAccess> held;
};

TEST_F(ShowObjectTree, ReadsTheTextsAndOlderBooleans) {
  struct Case {
    const char* text;
    TShowObjectTree value;
  };
  // Four exact texts come first, then booleans: "True" and "1" become sotAlwaysSetFileOverrides,
  // "false" and "0" become sotNeverSetFileOverrides. Whatever fits neither gets that last value
  // too.
  const Case cases[] = {
      {"Always", sotAlways},
      {"Always, setting file overrides", sotAlwaysSetFileOverrides},
      {"Never, setting file overrides", sotNeverSetFileOverrides},
      {"Never", sotNever},
      {"never", sotNeverSetFileOverrides},  // the texts are exact
      {"", sotNeverSetFileOverrides},
      {"True", sotAlwaysSetFileOverrides},
      {"1", sotAlwaysSetFileOverrides},
      {"false", sotNeverSetFileOverrides},
      {"0", sotNeverSetFileOverrides},
      {"Sometimes", sotNeverSetFileOverrides},
  };
  // Nothing has been stored yet, so this is the default for an absent key.
  EXPECT_EQ(GetShowObjectTree(), sotNeverSetFileOverrides);
  for (const Case& c : cases) {
    Store(c.text);
    EXPECT_EQ(GetShowObjectTree(), c.value) << c.text;
  }
}

TEST_F(ShowObjectTree, WritesTheTextOfTheValue) {
  for (const TShowObjectTree value : {sotAlways, sotAlwaysSetFileOverrides, sotNeverSetFileOverrides, sotNever}) {
    SetShowObjectTree(value);
    EXPECT_EQ(GetShowObjectTree(), value);
  }
  // The loop ended with sotNever, so its text is the one left in the store.
  EXPECT_EQ(Stored(), "Never");
  EXPECT_TRUE(HidesObjectTree(sotNever));
  EXPECT_TRUE(HidesObjectTree(sotNeverSetFileOverrides));
  EXPECT_FALSE(HidesObjectTree(sotAlwaysSetFileOverrides));
  EXPECT_FALSE(HidesObjectTree(sotAlways));
}

// The same store, for the settings read as they are stored.
using AppSettings = ShowObjectTree;

TEST_F(AppSettings, TheInstrumentInitFileAndTheAdvancedModeReadTheirKeys) {
  TAppIniAccess ini;
  EXPECT_EQ(GetInstrumentInitFile(), QString());
  ini->WriteString("Instrument", "Init file", "/data/scope.kxs");
  // The file name alone has no effect; the flag written next turns it on.
  EXPECT_EQ(GetInstrumentInitFile(), QString()) << "only while \"Init with file\" is on";
  ini->WriteBool("Instrument", "Init with file", true);
  EXPECT_EQ(GetInstrumentInitFile(), "/data/scope.kxs");
  ini->WriteString("Generator", "Init file", "/data/generator.kxs");
  EXPECT_EQ(GetInstrumentInitFile(), "/data/scope.kxs") << "the generator's file is its own";

  // With no key stored the mode counts as on, so false is the value that shows the key is read.
  EXPECT_TRUE(AdvancedModeEnabled());
  ini->WriteBool("ApplicationGeneral", "AdvancedMode", false);
  EXPECT_FALSE(AdvancedModeEnabled());
  EXPECT_EQ(AdvancedModeEnabled(), AdvancedModeSetting());
}

}  // namespace
