// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor toolbar's steps through the measurements: which buttons are on, where each step
// goes, also after the selected measurement went, and that only a change of the count
// re-evaluates the buttons.
#include "core/objects/kx_object.h"
#include "coregui/resources/small_controls.h"
#include "signals/events/multicast_event.h"
#include "signals/signal_interfaces.h"
#include "signals/tests/standalone_monitor_stand_in.h"
#include "toolbars/standalone_monitor_toolbar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Declared ahead because the two classes refer to each other: a measurement selects itself through
// its monitor, while the monitor creates and holds the measurements. For the same reason Select
// gets its body only after both classes.
class TMonitorStandIn;

// Only the name and Select carry anything here. The other getters give the same fixed answer for
// each measurement, so two measurements differ in name and in place in the list.
class TNamedMeasurement : public TKXObject, public virtual IMeasurement {
 public:
  TNamedMeasurement(TMonitorStandIn* monitor, QString name) : TKXObject(nullptr), FMonitor(monitor), FName(name) {}
  QString GetName() override { return FName; }
  bool GetLocal() override { return true; }
  bool GetRemote() override { return false; }
  TMeasurementState GetState() override { return msOff; }
  double GetProgress() override { return 0; }
  QString GetStateMessage() override { return {}; }
  bool GetViewed() override { return false; }
  void SetViewed(bool) override {}
  QString GetLocalFilename() override { return {}; }
  ComPtr<IStandaloneInstrument> GetInstrument() override { return nullptr; }
  void Select() override;
  void Delete() override {}

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMeasurement::IID) return Provide<IMeasurement>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }

 private:
  // A plain pointer on purpose: the monitor's list holds counted references to the measurements,
  // and a counted one back would keep both alive for good.
  TMonitorStandIn* FMonitor;
  QString FName;
};

// A monitor that is its own list of measurements, ordered by name.
class TMonitorStandIn : public TStandaloneMonitorStandIn<>, public virtual IMeasurements {
 public:
  // Fills the list with new objects, even for names it had before, and notifies nobody, so a test
  // calls MeasurementsChanged itself. The selection is left alone: `measurement` may go on holding
  // an object that is no longer in the list, which is how the tests get a deleted measurement.
  void SetNames(const QStringList& names) {
    list.clear();
    for (const QString& name : names) list.emplace_back(NewObject<TNamedMeasurement>(this, name));
  }
  // Stores the selection before firing, so a handler that reads it back sees the new one. Null
  // clears the selection; a value that is not in the list is accepted too.
  void SetSelected(IMeasurement* value) {
    measurement = ComPtr<IMeasurement>(value);
    measurementChanged.Fire(this);
  }
  QString SelectedName() { return measurement ? measurement->GetName() : QString(); }
  void SetLastSelectedMeasurement(IMeasurement* value) override { SetSelected(value); }

  ComPtr<IMeasurement> GetMeasurement(int32_t index) override {
    // The range is checked on the signed index: cast first, -1 would become a huge size_t. Outside
    // 0 to count - 1 the answer is null.
    return index >= 0 && index < int32_t(list.size()) ? list[size_t(index)] : nullptr;
  }
  int32_t GetMeasurementsCount() override { return int32_t(list.size()); }
  ComPtr<IInterface> GetOwner() override { return nullptr; }
  QList<TMeasurementsChange> GetMeasurementsChanges() override { return {}; }
  // Reports "not found" and index 0 for whatever name, so the neighbours the tests expect cannot
  // be derived from this search.
  bool SearchMeasurementByName(const QString&, int32_t& foundIndex) override {
    foundIndex = 0;
    return false;
  }
  void DeleteAll() override { list.clear(); }

  std::vector<ComPtr<IMeasurement>> list;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMeasurements::IID) return Provide<IMeasurements>(this, obj);
    return TStandaloneMonitorStandIn::GetOwnInterface(iid, obj);
  }
};

void TNamedMeasurement::Select() { FMonitor->SetSelected(this); }

class MonitorToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override { monitor = ComPtr<TMonitorStandIn>(NewObject<TMonitorStandIn>()); }
  // The toolbar lets go of the monitor while the monitor is still complete. Only then are the
  // selection and the list dropped, by direct assignment, so that no selection event fires during
  // the clean-up.
  void TearDown() override {
    toolbar.SetStandaloneInstrumentsMonitor(nullptr);
    monitor->measurement = nullptr;
    monitor->list.clear();
  }
  // First, previous, next, last, clear.
  std::vector<bool> Enabled() const {
    return {toolbar.AcFirst()->isEnabled(), toolbar.AcPrevious()->isEnabled(), toolbar.AcNext()->isEnabled(),
            toolbar.AcLast()->isEnabled(), toolbar.AcClear()->isEnabled()};
  }

  ComPtr<TMonitorStandIn> monitor;
  TStandaloneInstrumentsMonitorToolbar toolbar;
};

TEST_F(MonitorToolbarTest, ButtonsFollowTheSelection) {
  toolbar.SetStandaloneInstrumentsMonitor(monitor.get());
  EXPECT_EQ(Enabled(), std::vector<bool>({false, false, false, false, false})) << "no measurements";
  // With three measurements and none selected, all four steps are possible and only clear has
  // nothing to do.
  monitor->SetNames({"a", "b", "c"});
  toolbar.MeasurementsChanged();
  EXPECT_EQ(Enabled(), std::vector<bool>({true, true, true, true, false}));
  // No MeasurementsChanged follows the steps from here on: the new button states have to come from
  // the event that SetSelected fires.
  toolbar.AcFirst()->trigger();
  EXPECT_EQ(monitor->SelectedName(), "a");
  EXPECT_EQ(Enabled(), std::vector<bool>({false, false, true, true, true}));
  toolbar.AcLast()->trigger();
  EXPECT_EQ(monitor->SelectedName(), "c");
  EXPECT_EQ(Enabled(), std::vector<bool>({true, true, false, false, true}));
  toolbar.AcClear()->trigger();
  EXPECT_EQ(monitor->SelectedName(), "");
  EXPECT_FALSE(toolbar.AcClear()->isEnabled());
}

TEST_F(MonitorToolbarTest, StepsGoToTheNeighboursAlsoOfADeletedMeasurement) {
  struct TCase {
    const char* what;
    QStringList names;
    QString selected;
    bool next;
    QString expected;
  } cases[] = {
      {"next", {"a", "b", "c"}, "b", true, "c"},
      {"previous", {"a", "b", "c"}, "b", false, "a"},
      {"next of a deleted one: where its name would stand", {"a", "c", "d"}, "b", true, "c"},
      {"previous of a deleted one", {"a", "c", "d"}, "b", false, "a"},
      {"next at the end stays", {"a", "b"}, "b", true, "b"},
      {"previous at the start stays", {"a", "b"}, "a", false, "a"},
      {"next in an emptied list", {}, "b", true, "b"},
  };
  toolbar.SetStandaloneInstrumentsMonitor(monitor.get());
  for (const TCase& c : cases) {
    // A list with just the selected name serves to create and select that object; the next
    // SetNames replaces it. So the selected object is never in the list under test, even where its
    // name is, and the step has to find its place by name: "b" in a, c, d would stand at index 1,
    // making "c" the next and "a" the previous.
    monitor->SetNames({c.selected});
    monitor->list.front()->Select();
    monitor->SetNames(c.names);
    toolbar.MeasurementsChanged();
    (c.next ? toolbar.AcNext() : toolbar.AcPrevious())->trigger();
    EXPECT_EQ(monitor->SelectedName(), c.expected) << c.what;
  }
}

TEST_F(MonitorToolbarTest, OnlyACountChangeReevaluatesTheButtons) {
  monitor->SetNames({"a", "b"});
  toolbar.SetStandaloneInstrumentsMonitor(monitor.get());
  // "a" is at index 0, so first has nowhere to go and is off.
  monitor->list.front()->Select();
  ASSERT_FALSE(toolbar.AcFirst()->isEnabled());
  // The same count with another first name: the buttons stay as they were.
  monitor->SetNames({"0", "b"});
  // The count is still 2. An evaluation now would find "0" ahead of the selected "a" and switch
  // first on, so the button staying off shows that none took place.
  toolbar.MeasurementsChanged();
  EXPECT_FALSE(toolbar.AcFirst()->isEnabled());
  // Now the count goes from 2 to 3, and the evaluation finds "a" at index 1.
  monitor->SetNames({"0", "a", "b"});
  toolbar.MeasurementsChanged();
  EXPECT_TRUE(toolbar.AcFirst()->isEnabled());
}

}  // namespace
