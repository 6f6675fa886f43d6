/*
 * Checks the cursor classes and the phase cursor settings on their own, without a graph or a
 * window. The cursor tests hang lambdas on the change callbacks and read the counts or texts right
 * after each setter, because the callbacks run inside it. The settings tests follow a preset to
 * its values, unit and editable items, and then send user-defined settings through a chunk in
 * memory and back into a fresh object.
 */
#include "graph/graph_cursors.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/routines/stream_types.h"
#include "graph/phase_cursors_settings.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/values/unit_constants.h"

namespace {

TEST(GraphCursor, ClampsToTheFullRangeAndAnnouncesRealChanges) {
  TGraphCursor cursor;
  int changes = 0;
  cursor.OnPositionChanged = [&](TCustomGraphCursor*) { ++changes; };
  cursor.SetPosition(1.5);
  EXPECT_EQ(cursor.Position(), 1);
  // The cursor already stands at 1 after the clamping, so setting 1 again changes nothing and the
  // count stays at one.
  cursor.SetPosition(1);
  EXPECT_EQ(changes, 1);
  cursor.SetPosition(-3);
  EXPECT_EQ(cursor.Position(), 0);

  // Shares the counter with the first cursor, which has added two changes by now, so the last
  // check counts both: 2 + 2 = 4.
  TGraphHorizontalCursor horizontal;  // values of the value axis: no clamping
  horizontal.OnPositionChanged = [&](TCustomGraphCursor*) { ++changes; };
  horizontal.SetPosition(250);
  EXPECT_EQ(horizontal.Position(), 250);
  // NaN equals nothing, not even itself, and is taken here as a real change and announced.
  horizontal.SetPosition(NAN);
  EXPECT_EQ(changes, 4);
}

TEST(GraphCursor, LookChangesAreAnnouncedBeforeAndAfter) {
  TGraphCursor cursor;
  QStringList events;
  cursor.OnStyleChanging = [&](TCustomGraphCursor* c) { events << "changing " + c->Caption(); };
  cursor.OnStyleChanged = [&](TCustomGraphCursor* c) { events << "changed " + c->Caption(); };
  cursor.SetCaption(QStringLiteral("t1"));
  cursor.SetCaption(QStringLiteral("t1"));
  cursor.SetStyle(csLong);
  cursor.SetPenStyle(Qt::DotLine);
  // The first text is empty because the changing callback runs while the old caption still holds.
  // Setting the same caption again adds nothing, so three real changes give three pairs.
  EXPECT_EQ(events, (QStringList{"changing ", "changed t1", "changing t1", "changed t1", "changing t1", "changed t1"}));
}

// The name must belong to a registered item: the object found is used without a null check.
bool ItemEnabled(TPhaseCursorsSettings* s, const char* name) {
  return s->InterfaceItems()->InterfaceItemObjectOf(QString::fromLatin1(name))->GetEnabled();
}

TEST(PhaseCursorsSettings, PresetsSetValuesUnitsAndItemStates) {
  ComPtr<TPhaseCursorsSettings> s(NewObject<TPhaseCursorsSettings>());
  EXPECT_EQ(s->Preset(), pcp720);
  EXPECT_EQ(s->Value2(), 720);
  EXPECT_EQ(s->Partitions(), 8);
  // The size follows from the range: (720 - 0) / 8 = 90.
  EXPECT_EQ(s->PartitionSize(), 90);
  EXPECT_EQ(s->Unit_(), UnitDegree);
  EXPECT_FALSE(ItemEnabled(s.get(), "Value1"));

  struct Case {
    TPhaseCursorsPreset preset;
    double value2;
    QString unit;
  };
  for (const Case& c : {Case{pcp360, 360, UnitDegree}, Case{pcp100Percent, 100, UnitPercent}}) {
    s->SetPreset(c.preset);
    EXPECT_EQ(s->Value1(), 0);
    EXPECT_EQ(s->Value2(), c.value2);
    EXPECT_EQ(s->Unit_(), c.unit);
  }
  const TPublishedProperty* value1Unit = FindPublishedProperty(s.get(), QStringLiteral("Value1Unit"));
  ASSERT_NE(value1Unit, nullptr);

  s->SetPreset(pcpUserDefined);  // keeps the values, opens them for editing
  EXPECT_EQ(s->Value2(), 100);
  for (const char* name : {"Value1", "Value2", "Unit_"}) EXPECT_TRUE(ItemEnabled(s.get(), name)) << name;
  // With no partitions the whole range counts as one, so the size is 100 and nothing is divided by
  // zero.
  s->SetPartitions(0);
  EXPECT_EQ(s->PartitionSize(), 100);
}

TEST(PhaseCursorsSettings, RejectsAnIdentityThatIsNoGuid) {
  ComPtr<TPhaseCursorsSettings> s(NewObject<TPhaseCursorsSettings>());
  const QString before = s->PersistentIDAsString();
  // The text must be rejected before anything is stored, so that a failed call leaves the old
  // identity whole.
  EXPECT_THROW(s->SetPersistentIDAsString(QStringLiteral("no guid")), EConvertError);
  EXPECT_EQ(s->PersistentIDAsString(), before);
}

TEST(PhaseCursorsSettings, ChunkRoundTrip) {
  ComPtr<TPhaseCursorsSettings> source(NewObject<TPhaseCursorsSettings>());
  source->SetPreset(pcpUserDefined);
  source->SetValue1(-90);
  source->SetValue2(270);
  source->SetPartitions(12);
  source->SetUnit_(UnitRadian);

  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  bool parent = true;
  source->SaveToIFFStream(iff.get(), chunk, parent, 0);
  // Looks for the saved chunk by its ids before loading, so a failure here points at the writing
  // and not at the reading.
  ASSERT_NE(iff->FindStdChunkIn(iff->Root(), {"RIFF", "PCST"}, 1), nullptr);

  // A fresh object starts with the 720 preset, so each value expected below differs from the
  // default and must have come from the chunk.
  ComPtr<TPhaseCursorsSettings> loaded(NewObject<TPhaseCursorsSettings>());
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->Preset(), pcpUserDefined);
  EXPECT_EQ(loaded->Value1(), -90);
  EXPECT_EQ(loaded->Value2(), 270);
  EXPECT_EQ(loaded->Partitions(), 12);
  EXPECT_EQ(loaded->Unit_(), UnitRadian);
  EXPECT_EQ(loaded->GetPersistentID(), source->GetPersistentID());
  // Worked out again from the loaded values: (270 + 90) / 12 = 30.
  EXPECT_EQ(loaded->PartitionSize(), 30);
}

}  // namespace
