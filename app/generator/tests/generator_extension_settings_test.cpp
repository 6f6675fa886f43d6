// SPDX-License-Identifier: GPL-3.0-or-later
// The extensions' published properties in the shared "INIS" chunk: one section per extension
// class, values as text, unknown keys kept, texts that do not fit skipped.
#include "generator/generator_extension.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/mem_ini_file.h"
#include "core/routines/stream_types.h"
#include "generator/tests/test_application.h"
#include "generator/windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The values index the names given in TypeInfoStoredShape, so both lists must keep the same order.
enum TStoredShape { shFlat, shRising, shFalling };

// The type information is a function-local static, so the returned pointer stays valid for the
// published classes that keep it. The names are also the stored text: the value 2 is written as
// shFalling.
PTypeInfo TypeInfoStoredShape() {
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration(QStringLiteral("TStoredShape"),
                               {QStringLiteral("shFlat"), QStringLiteral("shRising"), QStringLiteral("shFalling")});
  return &info;
}

// Level is limited to 0..10 by its setter; Ratio is read only and never stored.
class TStoredSettingsExtension : public TCustomGeneratorExtension {
 public:
  // These initial values double as the expected result wherever a stored text is missing or
  // refused.
  TStoredShape shape = shFlat;
  double level = 1;
  bool active = false;
  QString label;
  // Counts the calls of Update(), which lets a test tell one update from several.
  int updates = 0;

  TStoredShape Shape() const { return shape; }
  void SetShape(TStoredShape v) { shape = v; }
  double Level() const { return level; }
  // Loading goes through this setter, so a stored 25 arrives as 10.
  void SetLevel(double v) { level = std::clamp(v, 0.0, 10.0); }
  bool Active() const { return active; }
  void SetActive(bool v) { active = v; }
  QString Label() const { return label; }
  void SetLabel(QString v) { label = std::move(v); }
  double Ratio() const { return level / 10; }
  void Update() override { ++updates; }

  const TPublishedClass* PublishedClass() const override {
    // Built once by the lambda and shared by all instances. Shape passes its type information
    // explicitly because the names of a plain enum cannot be found from its type, and Ratio has no
    // setter, which makes it read only.
    static const TPublishedClass cls = [] {
      TPublishedClass c(QStringLiteral("TStoredSettingsExtension"), BasePublishedClass());
      c.Publish<TStoredSettingsExtension>()
          .Property("Shape", TypeInfoStoredShape(), &TStoredSettingsExtension::Shape,
                    &TStoredSettingsExtension::SetShape)
          .Property("Level", &TStoredSettingsExtension::Level, &TStoredSettingsExtension::SetLevel)
          .Property("Active", &TStoredSettingsExtension::Active, &TStoredSettingsExtension::SetActive)
          .Property("Label", &TStoredSettingsExtension::Label, &TStoredSettingsExtension::SetLabel)
          .Property("Ratio", &TStoredSettingsExtension::Ratio);
      return c;
    }();
    return &cls;
  }
};

// Inherits the published properties through its parent class and adds none. Only the class name
// differs, which is enough to give it a section of its own.
class TOtherStoredExtension : public TStoredSettingsExtension {
 public:
  const TPublishedClass* PublishedClass() const override {
    // The temporary object is gone after this statement, but the pointer it returned refers to a
    // static and stays valid.
    static const TPublishedClass* parent = TStoredSettingsExtension().PublishedClass();
    static const TPublishedClass cls(QStringLiteral("TOtherStoredExtension"), parent);
    return &cls;
  }
};

// One generator chunk in memory, with the "INIS" text it holds.
struct TExtensionChunk {
  // The member order is needed: the stream is built on the address of memory and the chunk is
  // taken from the stream. Destruction runs the other way, so the stream goes before its memory.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff{NewObject<TIFFStream>(&memory, false, false)};
  PChunkItem chunk = iff->Root();

  QString Text() { return FromWindows1252(TIFFHelper(iff.get(), chunk).ReadAnsiString("INIS", {})); }
  // Parses the text anew on each call. The result is a copy, and changes to it do not reach the
  // chunk.
  TMemIniFile Ini() {
    TMemIniFile ini{QString()};
    ini.SetText(Text());
    return ini;
  }
  void SetText(const QString& text) { TIFFHelper(iff.get(), chunk).WriteAnsiString("INIS", ToWindows1252(text)); }
};

}  // namespace

TEST(GeneratorExtensionSettings, EachExtensionAddsItsSectionToTheSharedChunk) {
  EnsureGeneratorTestApplication();
  TExtensionChunk stored;
  // The section exists before saving and holds a key the class does not publish, so saving must
  // merge into it and not replace it.
  stored.SetText(QStringLiteral("[TStoredSettingsExtension]\nFuture=7\n"));
  TStoredSettingsExtension first;
  first.shape = shFalling;
  first.level = 2.5;
  first.active = true;
  first.label = QStringLiteral("Bänk");
  TOtherStoredExtension second;
  second.level = 0.1;
  first.SaveToIFFStream(stored.iff.get(), stored.chunk);
  // Saving into the same chunk a second time must keep the section of the first extension.
  second.SaveToIFFStream(stored.iff.get(), stored.chunk);

  const TMemIniFile ini = stored.Ini();
  EXPECT_EQ(ini.ReadSections(),
            QStringList({QStringLiteral("TStoredSettingsExtension"), QStringLiteral("TOtherStoredExtension")}));
  const QString s = QStringLiteral("TStoredSettingsExtension");
  EXPECT_EQ(ini.ReadString(s, "Shape", {}), "shFalling");
  EXPECT_EQ(ini.ReadString(s, "Level", {}), "2.5");
  EXPECT_EQ(ini.ReadString(s, "Active", {}), "True");
  EXPECT_EQ(ini.ReadString(s, "Label", {}), QStringLiteral("Bänk"));
  EXPECT_EQ(ini.ReadString(s, "Future", {}), "7") << "keys of other versions stay";
  EXPECT_FALSE(ini.ValueExists(s, "Ratio")) << "read-only properties are not stored";
  // 0.1 has no exact binary form; the text must still be the short one, without trailing digits.
  EXPECT_EQ(ini.ReadString(QStringLiteral("TOtherStoredExtension"), "Level", {}), "0.1");
  // Looks at the raw bytes: the umlaut is the single byte E4 in Windows-1252, where UTF-8 would
  // need two.
  EXPECT_TRUE(TIFFHelper(stored.iff.get(), stored.chunk).ReadAnsiString("INIS", {}).contains("B\xe4nk"))
      << "the text is stored in the code page";

  TStoredSettingsExtension loaded;
  loaded.LoadFromIFFStream(stored.iff.get(), stored.chunk);
  EXPECT_EQ(loaded.shape, shFalling);
  EXPECT_DOUBLE_EQ(loaded.level, 2.5);
  EXPECT_TRUE(loaded.active);
  EXPECT_EQ(loaded.label, QStringLiteral("Bänk"));
}

TEST(GeneratorExtensionSettings, StoredTextsThatDoNotFitAreSkippedOrClamped) {
  EnsureGeneratorTestApplication();
  struct TCase {
    const char* text;
    TStoredShape shape;
    double level;
    bool active;
  };
  // Unknown names and unreadable numbers leave the defaults. 25 is a valid number and is clamped
  // to 10, while -1e400 is beyond the range of a double and is skipped, so the level stays 1 and
  // is not clamped to 0. Keys and enumeration names match in any case.
  const TCase cases[] = {
      {"Shape=shRising\nLevel=4\nActive=true", shRising, 4, true},
      {"Shape=shSideways\nLevel=abc\nActive=maybe", shFlat, 1, false},
      {"Level=25", shFlat, 10, false},
      {"Level=-1e400", shFlat, 1, false},
      {"shape=SHRISING\nlevel=3", shRising, 3, false},
      {"", shFlat, 1, false},
  };
  for (const TCase& c : cases) {
    TExtensionChunk stored;
    // An empty text writes no chunk at all, so loading must also cope with its absence.
    if (*c.text) stored.SetText(QStringLiteral("[TStoredSettingsExtension]\n") + QString::fromLatin1(c.text));
    TStoredSettingsExtension loaded;
    loaded.LoadFromIFFStream(stored.iff.get(), stored.chunk);
    EXPECT_EQ(loaded.shape, c.shape) << c.text;
    EXPECT_DOUBLE_EQ(loaded.level, c.level) << c.text;
    EXPECT_EQ(loaded.active, c.active) << c.text;
  }
}

TEST(GeneratorExtensionSettings, LoadingUpdatesOnceAtTheEnd) {
  EnsureGeneratorTestApplication();
  TExtensionChunk stored;
  stored.SetText(QStringLiteral("[TStoredSettingsExtension]\nLevel=3\n"));
  struct TRequestingExtension : TStoredSettingsExtension {
    void SetLevelRequesting(double v) {
      SetLevel(v);
      RequestUpdate();
    }
    // Requests two updates during one load, with the level going from the stored 3 to 4.
    void ReadSettings(const TMemIniFile& ini) override {
      SetLevelRequesting(ini.ReadFloat(SettingsSection(), "Level", 0));
      SetLevelRequesting(level + 1);
    }
  } loaded;
  // Immediate updating would normally answer each request at once. Loading has to hold the
  // requests back and finish with a single update, which then sees the final level.
  loaded.SetForceImmediateUpdate(true);
  loaded.LoadFromIFFStream(stored.iff.get(), stored.chunk);
  EXPECT_EQ(loaded.updates, 1);
  EXPECT_DOUBLE_EQ(loaded.level, 4);
}
