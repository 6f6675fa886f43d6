/*
 * Drives one value set of a standalone instrument through its Update calls and checks what follows
 * from them. A recorder hooks the callbacks and keeps reports, events and prefix changes, so the
 * tests can compare both content and order. The event test is a table: bring the values to a
 * starting point, forget the events so far, act, compare. The other tests read the derived values
 * directly after each step, and their steps build on one another.
 */
#include "instrumentmanager/standalone/standalone_instrument_values.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

namespace {

// Records the reports and events of one value set in the order they come.
struct TValuesRecorder {
  // The callbacks capture this, so a recorder has to stay where it was built; a copy would still
  // write to the first one.
  TValuesRecorder() {
    values.OnReport = [this](const char* item) { log << QString::fromLatin1(item); };
    values.OnEvent = [this](TStandaloneInstrumentEvent event) { events.push_back(event); };
    values.OnStatusPrefixChanged = [this] { ++prefixChanges; };
  }
  TStandaloneInstrumentValues values;
  QStringList log;
  std::vector<TStandaloneInstrumentEvent> events;
  int prefixChanges = 0;
};

// Takes a new value set through the connection states in order up to sisMonitoring. It serves as
// preparation in some cases and as the tested act in the first one.
void ReachMonitoring(TStandaloneInstrumentValues& v) {
  v.UpdateState(sisPreConnecting);
  v.UpdateState(sisConnecting);
  v.UpdateState(sisConnected);
  v.UpdateState(sisMonitoring);
}

TEST(StandaloneInstrumentValues, EventsOfChanges) {
  using TSteps = std::function<void(TStandaloneInstrumentValues&)>;
  const struct {
    const char* what;
    TSteps prepare;
    TSteps act;
    std::vector<TStandaloneInstrumentEvent> events;
  } cases[] = {
      {"first connection", [](auto&) {}, ReachMonitoring, {}},
      {"loss after a connection", ReachMonitoring, [](auto& v) { v.UpdateState(sisDisconnected); }, {sieDisconnected}},
      {"loss and return",
       ReachMonitoring,
       [](auto& v) {
         // Coming back to sisConnected is enough for sieReconnected; sisMonitoring is not needed
         // again. The first connection passes the same state without an event, as no loss went
         // before it.
         v.UpdateState(sisDisconnected);
         v.UpdateState(sisConnected);
       },
       {sieDisconnected, sieReconnected}},
      {"loss before any connection",
       [](auto& v) { v.UpdateState(sisConnecting); },
       [](auto& v) { v.UpdateState(sisDisconnected); },
       {}},
      {"mode switch in any state", [](auto&) {}, [](auto& v) { v.UpdateMode(simStandalone); }, {sieModeSwitched}},
      {"same mode", [](auto&) {}, [](auto& v) { v.UpdateMode(simInstrument); }, {}},
      {"measuring while monitoring",
       ReachMonitoring,
       [](auto& v) {
         // Start and stop are events here because the state is sisMonitoring; the same start at
         // sisConnected gives none.
         v.UpdateMeasuring(true);
         v.UpdateMeasuring(false);
       },
       {sieMeasuringStarted, sieMeasuringStopped}},
      {"measuring while connected",
       [](auto& v) { v.UpdateState(sisConnected); },
       [](auto& v) { v.UpdateMeasuring(true); },
       {}},
      {"unknown to ok", [](auto& v) { v.UpdateMeasuring(true); }, [](auto& v) { v.UpdateMeasuringStatus(msuOK); }, {}},
      {"warning, error, ok while measuring",
       [](auto& v) { v.UpdateMeasuring(true); },
       [](auto& v) {
         // No state was set in this case, so status events depend on measuring and not on the
         // connection. The final msuOK counts because it ends an error; msuOK straight after the
         // unknown status gives no event.
         v.UpdateMeasuringStatus(msuWarning);
         v.UpdateMeasuringStatus(msuError);
         v.UpdateMeasuringStatus(msuOK);
       },
       {sieMeasuringWarning, sieMeasuringError, sieMeasuringOK}},
      {"warning to ok while not measuring",
       [](auto& v) { v.UpdateMeasuringStatus(msuWarning); },
       [](auto& v) { v.UpdateMeasuringStatus(msuOK); },
       {}},
      {"same status",
       [](auto& v) {
         v.UpdateMeasuring(true);
         v.UpdateMeasuringStatus(msuError);
       },
       [](auto& v) { v.UpdateMeasuringStatus(msuError); },
       {}},
  };
  for (const auto& c : cases) {
    TValuesRecorder r;
    c.prepare(r.values);
    // Drops what the preparation caused, so the comparison covers the act alone.
    r.events.clear();
    c.act(r.values);
    EXPECT_EQ(r.events, c.events) << c.what;
  }
}

TEST(StandaloneInstrumentValues, NewStateEmptiesTheMessageAndReportsOnlyChanges) {
  TValuesRecorder r;
  r.values.UpdateState(sisScanningError);
  // The message has to come after the state, since a new state empties it.
  r.values.UpdateStateMessage(QStringLiteral("Folder not found"));
  EXPECT_TRUE(r.values.StateMessageVisible());
  r.log.clear();
  r.values.UpdateState(sisScanningError);
  EXPECT_TRUE(r.log.isEmpty());
  r.values.UpdateState(sisScanningDir);
  // The message is emptied before the new state is reported, so a listener to State does not see
  // the old text beside the new state.
  EXPECT_EQ(r.log, QStringList({QStringLiteral("StateMessage"), QStringLiteral("State")}));
  EXPECT_TRUE(r.values.StateMessage().isEmpty());
  EXPECT_FALSE(r.values.StateMessageVisible());
}

TEST(StandaloneInstrumentValues, ItemStatesFollowStateModeAndMeasuring) {
  TStandaloneInstrumentValues v;
  v.UpdateMeasuringStatusMessage(QStringLiteral("Battery low"));
  v.UpdateMeasuring(true);
  EXPECT_FALSE(v.ModeEnabled());
  EXPECT_FALSE(v.MeasuringEnabled());
  EXPECT_FALSE(v.MeasuringStatusMessageVisible());
  ReachMonitoring(v);
  EXPECT_TRUE(v.ModeEnabled());
  // Monitoring enables the mode item, but the measuring item also needs simStandalone, set below.
  EXPECT_FALSE(v.MeasuringEnabled());
  EXPECT_TRUE(v.MeasuringStatusMessageVisible());
  v.UpdateMode(simStandalone);
  EXPECT_TRUE(v.MeasuringEnabled());
  EXPECT_TRUE(v.MeasuringStatusMessageAdvanced());
  v.UpdateMeasuringStatus(msuWarning);
  EXPECT_FALSE(v.MeasuringStatusMessageAdvanced());
  // The text is still set; the message is hidden because measuring has ended.
  v.UpdateMeasuring(false);
  EXPECT_FALSE(v.MeasuringStatusMessageVisible());
}

TEST(StandaloneInstrumentValues, PrefixFollowsTheValues) {
  TValuesRecorder r;
  const QString sine(QChar(0x223F));
  ReachMonitoring(r.values);
  EXPECT_EQ(r.values.StatusPrefix(), QString());
  r.values.AdjustUnviewedCount(1);
  EXPECT_EQ(r.values.StatusPrefix(), sine);
  // The argument is a difference: 1 + 2 gives 3. A single unviewed measurement shows the bare
  // symbol, without a number.
  r.values.AdjustUnviewedCount(2);
  EXPECT_EQ(r.values.StatusPrefix(), sine + QStringLiteral("(3)"));
  r.values.UpdateMode(simStandalone);
  EXPECT_EQ(r.values.StatusPrefix(), sine + QStringLiteral("(3)") + QChar(0x25B6));
  const int changes = r.prefixChanges;
  // A new status that gives the same symbols changes nothing shown.
  r.values.UpdateMeasuringStatus(msuOK);
  EXPECT_EQ(r.prefixChanges, changes);
  // 3 - 3 leaves 0, which removes both the symbol and its number and keeps the mode mark.
  r.values.AdjustUnviewedCount(-3);
  EXPECT_EQ(r.values.StatusPrefix(), QString(QChar(0x25B6)));
}

}  // namespace
