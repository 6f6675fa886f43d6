/*
 * Writes an object's Qt properties to an ini section and reads them back into another object,
 * checking values, an enum stored by name and texts that can't be converted.
 */
#include "coregui/uibase/published_properties.h"

#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"

class TPublishedSample : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count MEMBER Count)
  Q_PROPERTY(double Level MEMBER Level)
  Q_PROPERTY(bool Enabled MEMBER Enabled)
  Q_PROPERTY(TShape Shape MEMBER Shape)
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(int Computed READ Computed)

 public:
  enum TShape { shSine, shSquare };
  Q_ENUM(TShape)
  int Computed() const { return Count * 2; }
  int Count = 1;
  double Level = 0.5;
  bool Enabled = false;
  TShape Shape = shSine;
  QString Caption;
};

namespace {

struct PublishedProperties : testing::Test {
  QTemporaryDir folder;
  // Built from the folder's path, so it has to be declared after folder.
  TMemIniFile ini{folder.filePath("p.ini")};
  TPublishedSample sample;
};

TEST_F(PublishedProperties, WritesEveryReadablePropertyAndReadsBackTheWritableOnes) {
  sample.Count = 7;
  sample.Level = 2.25;
  sample.Enabled = true;
  sample.Shape = TPublishedSample::shSquare;
  sample.Caption = "Gen 1";
  // With false the section gets every readable property, Computed included: 7 x 2 = 14. With true
  // the read-only Computed is left out.
  WritePublishedProperties(ini, "S", &sample, false);
  EXPECT_EQ(ini.ReadString("S", "Shape", ""), "shSquare");
  EXPECT_EQ(ini.ReadString("S", "Computed", ""), "14");
  WritePublishedProperties(ini, "W", &sample, true);
  EXPECT_FALSE(ini.ValueExists("W", "Computed"));

  TPublishedSample copy;
  // Section S also holds Computed, which has no setter; reading passes over it.
  ReadPublishedProperties(ini, "S", &copy);
  EXPECT_EQ(copy.Count, 7);
  EXPECT_EQ(copy.Level, 2.25);
  EXPECT_TRUE(copy.Enabled);
  EXPECT_EQ(copy.Shape, TPublishedSample::shSquare);
  EXPECT_EQ(copy.Caption, "Gen 1");
}

TEST_F(PublishedProperties, AMissingKeyLeavesThePropertyAndAnUnfittingTextRaises) {
  ini.WriteString("S", "Caption", "kept");
  ReadPublishedProperties(ini, "S", &sample);
  EXPECT_EQ(sample.Count, 1);
  for (const char* key : {"Count", "Shape", "Enabled"}) {
    // A new ini for each key, so that one unfitting entry is tested at a time: triangle is no
    // number, no TShape name and no boolean.
    TMemIniFile bad(folder.filePath("bad.ini"));
    bad.WriteString("S", key, "triangle");
    EXPECT_THROW(ReadPublishedProperties(bad, "S", &sample), EConvertError) << key;
  }
}

}  // namespace

#include "published_properties_test.moc"
