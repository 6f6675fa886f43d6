#include "instrumentmanager/standalone/measurements.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

namespace {

template <class T>
ComPtr<T> NewMeasurementList() {
  ComPtr<T> list(new T(nullptr));
  list->RunAfterConstruction();
  return list;
}

QStringList MeasurementNames(TMeasurementsBase& list) {
  QStringList names;
  for (int32_t i = 0; i < list.GetMeasurementsCount(); ++i) names << list.GetMeasurement(i)->GetName();
  return names;
}

QString ChangesText(TMeasurementsBase& list) {
  QStringList texts;
  for (const TMeasurementsChange& c : list.GetMeasurementsChanges())
    texts << QStringLiteral("%1:%2").arg(int(c.ChangeType)).arg(c.Index);
  return texts.join(u' ');
}

// Counts the list's change reports while it lives; the list reports its clearing at its end.
struct TChangeCounter {
  explicit TChangeCounter(TMeasurementsBase& list) : list(list) {
    list.OnMeasurementsChanged = [this](TMeasurementsBase*) { ++count; };
  }
  ~TChangeCounter() { list.OnMeasurementsChanged = nullptr; }
  TMeasurementsBase& list;
  int count = 0;
};

}  // namespace

TEST(MeasurementLists, AdditionsTakeTheirPlaceByName) {
  const struct {
    QStringList added;
    QStringList sorted;
    QString changes;
  } cases[] = {
      {{"a", "c", "b"}, {"a", "b", "c"}, "2:0 2:1 2:1"},
      {{"a", "a"}, {"a", "a"}, "2:0 2:1"},                // the entry before does not sort after it: it stays last
      {{"a", "b", "a"}, {"a", "a", "b"}, "2:0 2:1 2:0"},  // placed before the equal entries
      {{"d", "c", "b", "a"}, {"a", "b", "c", "d"}, "1:-1"},
      {{"d", "c", "b", "a", "e"}, {"a", "b", "c", "d", "e"}, "1:-1"},
  };
  for (const auto& c : cases) {
    ComPtr<TMeasurements> list = NewMeasurementList<TMeasurements>();
    for (const QString& name : c.added) list->AddMeasurement(name);
    EXPECT_EQ(MeasurementNames(*list), c.sorted) << c.added.join(u',').toStdString();
    EXPECT_EQ(ChangesText(*list), c.changes) << c.added.join(u',').toStdString();
  }
}

TEST(MeasurementLists, SearchingAndInsertingShareOneOrderOfCodeUnits) {
  // Orders that a locale's collation gives differently from the code units.
  const QStringList added = {"Zeta", "alpha", "Beta", "\u00c4rger", "eins", "\u00e9t\u00e9", "Eins", "_x", "a b"};
  ComPtr<TMeasurements> list = NewMeasurementList<TMeasurements>();
  for (const QString& name : added) list->AddMeasurement(name);
  const QStringList expected = {"Beta", "Eins", "Zeta", "_x", "a b", "alpha", "eins", "\u00c4rger", "\u00e9t\u00e9"};
  EXPECT_EQ(MeasurementNames(*list), expected);
  for (int32_t i = 0; i < expected.size(); ++i) {
    int32_t index = -1;
    EXPECT_TRUE(list->SearchMeasurementByName(expected[i], index)) << expected[i].toStdString();
    EXPECT_EQ(index, i);
    EXPECT_EQ(list->MeasurementByName(expected[i])->GetName(), expected[i]);
  }
  const struct {
    QString name;
    int32_t insertAt;
  } missing[] = {{"A", 0}, {"Beta0", 1}, {"b", 6}, {"\u00ff", 9}};
  for (const auto& m : missing) {
    int32_t index = -1;
    EXPECT_FALSE(list->SearchMeasurementByName(m.name, index)) << m.name.toStdString();
    EXPECT_EQ(index, m.insertAt) << m.name.toStdString();
  }
  EXPECT_EQ(list->MeasurementByName(QStringLiteral("A")), nullptr);
  ComPtr<TMeasurements> empty = NewMeasurementList<TMeasurements>();
  int32_t index = -1;
  EXPECT_FALSE(empty->SearchMeasurementByName(QStringLiteral("a"), index));
  EXPECT_EQ(index, 0);
}

TEST(MeasurementLists, HeldChangesAreReportedOnceAtTheOuterRelease) {
  ComPtr<TMeasurements> list = NewMeasurementList<TMeasurements>();
  TChangeCounter changes(*list);
  list->HoldChanges();
  list->HoldChanges();
  list->AddMeasurement(QStringLiteral("a"));
  list->AddMeasurement(QStringLiteral("b"));
  list->ReleaseChanges();
  EXPECT_EQ(changes.count, 0);
  list->ReleaseChanges();
  EXPECT_EQ(changes.count, 1);
  list->HoldChanges();
  list->ReleaseChanges();
  EXPECT_EQ(changes.count, 1) << "nothing came in between";

  list->DeleteAll();
  EXPECT_EQ(changes.count, 2) << "without a handler nothing is removed, but the change is reported";
  EXPECT_EQ(list->GetMeasurementsCount(), 2);
}

TEST(MeasurementLists, MeasurementFieldsReportOnlyRealChanges) {
  ComPtr<TMeasurements> list = NewMeasurementList<TMeasurements>();
  ComPtr<TStandaloneMeasurement> m = list->AddMeasurement(QStringLiteral("a"));
  TChangeCounter changes(*list);
  int viewedChanges = 0;
  list->OnMeasurementViewedChanged = [&](IMeasurement* sender) {
    EXPECT_EQ(sender, static_cast<IMeasurement*>(m.get()));
    ++viewedChanges;
  };
  m->SetViewed(false);
  m->SetLocal(false);
  m->SetProgress(0);
  EXPECT_EQ(changes.count, 0);
  m->SetViewed(true);
  EXPECT_EQ(viewedChanges, 1);
  m->SetStateMessage(QStringLiteral("disk full"));
  m->SetState(msError);
  EXPECT_TRUE(m->GetStateMessage().isEmpty()) << "a new state empties the message";
  m->SetProgress(std::nan(""));
  m->SetProgress(std::nan(""));
  EXPECT_EQ(changes.count, 5) << "NaN always counts as a change";
}

TEST(MeasurementLists, TheCombinedListKeepsTheNewest500) {
  QStringList removed;
  ComPtr<TMeasurements> own = NewMeasurementList<TMeasurements>();
  ComPtr<TMeasurementsMulti> all = NewMeasurementList<TMeasurementsMulti>();
  all->OnMeasurementRemoved = [&](IMeasurement* m) { removed << m->GetName(); };
  for (int i = 0; i < 500; ++i) all->AddExisting(own->AddMeasurement(QStringLiteral("m%1").arg(i + 100)).get());
  all->ClearMeasurementsChanges();
  all->AddExisting(own->AddMeasurement(QStringLiteral("m999")).get());
  EXPECT_EQ(all->GetMeasurementsCount(), 500);
  EXPECT_EQ(ChangesText(*all), "2:500 3:0") << "the removal follows the addition";
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed[0], "m100");
  EXPECT_EQ(all->GetMeasurement(0)->GetName(), "m101");
  EXPECT_EQ(own->GetMeasurementsCount(), 501) << "it stays in its instrument's list";
}

TEST(MeasurementLists, AMeasurementLeavesEveryListByHidingAndOutlivesItsOwnList) {
  ComPtr<TMeasurements> own = NewMeasurementList<TMeasurements>();
  ComPtr<TMeasurementsMulti> all = NewMeasurementList<TMeasurementsMulti>();
  own->OnMeasurementLocalFilename = [](IMeasurement* m) { return QStringLiteral("/data/") + m->GetName(); };
  ComPtr<TStandaloneMeasurement> a = own->AddMeasurement(QStringLiteral("a"));
  ComPtr<TStandaloneMeasurement> b = own->AddMeasurement(QStringLiteral("b"));
  all->AddExisting(a.get());
  all->AddExisting(b.get());
  a->Hide();
  EXPECT_EQ(MeasurementNames(*own), QStringList{"b"});
  EXPECT_EQ(MeasurementNames(*all), QStringList{"b"});

  EXPECT_EQ(b->GetLocalFilename(), "/data/b");
  int selected = 0;
  own->OnMeasurementSelect = [&](IMeasurement*) { ++selected; };
  own.reset();
  EXPECT_EQ(all->GetMeasurementsCount(), 1) << "the combined list still holds it";
  EXPECT_EQ(b->GetInstrument(), nullptr);
  EXPECT_TRUE(b->GetLocalFilename().isEmpty());
  b->Select();
  b->SetViewed(true);
  EXPECT_EQ(selected, 0);
}
