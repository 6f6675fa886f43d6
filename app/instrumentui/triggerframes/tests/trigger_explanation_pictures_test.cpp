/*
 * Loads the trigger explanation pictures by name and checks what comes back. Expected names must
 * give an image of the exact size, other names a null image, and pictures of related kinds must
 * differ. A table of kinds and their conditions drives the size test.
 */
#include "instrumentui/triggerframes/trigger_explanation_pictures.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Kind code, then the conditions that have a picture.
struct TKindPictures {
  int Kind;
  std::vector<int> Conditions;
};

// Kinds 9 and 12 are absent, and 13 and 14 start at condition 1; OtherNamesGiveNoPicture asserts
// examples of both gaps.
const TKindPictures kAnalogPictures[] = {
    {0, {0}},       {1, {0}},           {2, {0, 1, 2}},       {3, {0, 1, 2}},       {4, {0}},
    {5, {0, 1, 2}}, {6, {0, 1, 2}},     {7, {0, 1, 2, 3, 4}}, {8, {0, 1, 2, 3, 4}}, {10, {0}},
    {11, {0}},      {13, {1, 2, 3, 4}}, {14, {1, 2, 3, 4}},
};

QString AnalogName(int kind, int condition) { return QStringLiteral("TK%1_TC%2").arg(kind).arg(condition); }

}  // namespace

TEST(TriggerExplanationPictures, EveryKindAndConditionHasItsPictureAtItsSize) {
  // Condition 0 alone doesn't make a picture short: TK2_TC0 is 280 high like its other conditions.
  const QStringList shorter = {"TK0_TC0", "TK1_TC0", "TK4_TC0", "TK7_TC0", "TK8_TC0"};
  for (const TKindPictures& k : kAnalogPictures)
    for (const int condition : k.Conditions) {
      const QString name = AnalogName(k.Kind, condition);
      const QImage picture = LoadTriggerExplanationPicture(name);
      // A null image has the size 0 x 0, so a missing picture fails here too.
      EXPECT_EQ(picture.size(), QSize(210, shorter.contains(name) ? 185 : 280)) << name.toStdString();
    }
  for (const char* name : {"TK0_TC0_DIGITAL", "TK1_TC0_DIGITAL", "TIID2097152", "TIID2097153", "TIID2097154"})
    EXPECT_EQ(LoadTriggerExplanationPicture(QLatin1String(name)).size(), QSize(100, 90)) << name;
}

TEST(TriggerExplanationPictures, OtherNamesGiveNoPicture) {
  // Pulse width and runt pulse either way have none, nor do conditions beyond a kind's own.
  for (const char* name : {"TK9_TC1", "TK12_TC0", "TK2_TC3", "TK13_TC0", "TK2_TC0_DIGITAL", "TIID0", "TIID2097155", "",
                           "../TK0_TC0", "QRV_TRIGGEREXPLANATION_TK0_TC0"})
    EXPECT_TRUE(LoadTriggerExplanationPicture(QLatin1String(name)).isNull()) << name;
}

TEST(TriggerExplanationPictures, PicturesOfNeighbouringKindsDiffer) {
  // QImage compares the pixels, so the same drawing stored under two names would fail.
  EXPECT_NE(LoadTriggerExplanationPicture(QStringLiteral("TK0_TC0")),
            LoadTriggerExplanationPicture(QStringLiteral("TK1_TC0")));
  EXPECT_NE(LoadTriggerExplanationPicture(QStringLiteral("TK7_TC1")),
            LoadTriggerExplanationPicture(QStringLiteral("TK7_TC2")));
}
