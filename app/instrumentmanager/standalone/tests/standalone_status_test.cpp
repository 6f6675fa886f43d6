/*
 * Tests the short symbol prefixes that sum up the state of one instrument or of a whole list, and
 * the product id derived from an instrument name. StatusCountText gives the shared notation of a
 * symbol with an optional number, and the expected prefixes are built from the same pieces.
 * Symbols follow a fixed order: warning, busy, sine, measuring, idle.
 */
#include "instrumentmanager/standalone/standalone_status.h"

#include <gtest/gtest.h>

namespace {

const QString kWarn(QChar(0x26A0));
const QString kBusy(QChar(0x29D6));
const QString kSine(QChar(0x223F));
const QString kMeasuring(QChar(0x25A0));
const QString kIdle(QChar(0x25B6));

// Zero leaves the symbol out, one shows it alone, and the number in brackets appears from two on.
TEST(StandaloneStatus, CountText) {
  EXPECT_EQ(StatusCountText(0, QChar(0x223F)), QString());
  EXPECT_EQ(StatusCountText(1, QChar(0x223F)), kSine);
  EXPECT_EQ(StatusCountText(3, QChar(0x223F)), kSine + QStringLiteral("(3)"));
  EXPECT_EQ(StatusCountText(12, QChar(0x223F)), kSine + QStringLiteral("(12)"));
}

TEST(StandaloneStatus, InstrumentPrefixByStateModeAndMeasuring) {
  // The row fields are state, mode, whether it measures, its measuring status and a count. Busy
  // states and a scan error hide the count, so sisInit with 3 shows only kBusy. While monitoring,
  // only simStandalone adds the measuring or idle symbol, and a warning or error status counts
  // only during a measurement: msuError with measuring off gives no kWarn. When disconnected, the
  // warning and the count remain but the measuring symbol goes.
  const struct {
    TStandaloneInstrumentStatus status;
    QString prefix;
  } cases[] = {
      {{sisInit, simInstrument, false, msuUnknown, 3}, kBusy},
      {{sisScanningDir, simStandalone, true, msuError, 0}, kBusy},
      {{sisConnected, simInstrument, false, msuUnknown, 0}, kBusy},
      {{sisScanningError, simInstrument, false, msuUnknown, 5}, kWarn},
      {{sisDisabled, simInstrument, false, msuUnknown, 0}, QString()},
      {{sisDisabled, simStandalone, true, msuUnknown, 1}, kSine},
      {{sisMonitoring, simInstrument, true, msuError, 12}, kSine + QStringLiteral("(12)")},
      {{sisMonitoring, simStandalone, true, msuOK, 2}, kSine + QStringLiteral("(2)") + kMeasuring},
      {{sisMonitoring, simStandalone, true, msuWarning, 0}, kWarn + kMeasuring},
      {{sisMonitoring, simStandalone, true, msuError, 1}, kWarn + kSine + kMeasuring},
      {{sisMonitoring, simStandalone, false, msuError, 1}, kSine + kIdle},
      {{sisDisconnected, simStandalone, true, msuOK, 3}, kWarn + kSine + QStringLiteral("(3)")},
      {{sisDisconnected, simStandalone, true, msuOK, 0}, kWarn},
      {{sisChangeDir, simInstrument, false, msuUnknown, 4}, QString()},
      {{sisChangedDir, simInstrument, false, msuUnknown, 4}, QString()},
      {{sisPreConnecting, simInstrument, false, msuUnknown, 4}, QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StandaloneInstrumentStatusPrefix(c.status), c.prefix) << int(c.status.State) << ' ' << int(c.status.Mode);
}

TEST(StandaloneStatus, MonitorPrefixCountsInstrumentsByState) {
  // Members left out take their defaults. Two disconnected instruments give the warning with (2),
  // and the single measuring one gives its symbol without a number. The 3 after the sine is the
  // separate second argument, not a number of instruments.
  const TStandaloneInstrumentStatus disconnected{sisDisconnected};
  const TStandaloneInstrumentStatus measuring{sisMonitoring, simStandalone, true};
  EXPECT_EQ(StandaloneMonitorStatusPrefix({disconnected, measuring, disconnected}, 3),
            kWarn + QStringLiteral("(2)") + kSine + QStringLiteral("(3)") + kMeasuring);

  // A failed scan falls under the same warning symbol as a disconnected instrument, and the two
  // idle ones are added up although they are not adjacent in the list.
  const TStandaloneInstrumentStatus idle{sisMonitoring, simStandalone, false};
  const TStandaloneInstrumentStatus scanning{sisScanningDir};
  const TStandaloneInstrumentStatus failed{sisScanningError};
  EXPECT_EQ(StandaloneMonitorStatusPrefix({idle, scanning, failed, idle}, 1),
            kWarn + kBusy + kSine + kIdle + QStringLiteral("(2)"));

  // Each of these states is tried alone, so that no other instrument's symbol can mask a wrong
  // one.
  const TStandaloneInstrumentStatus notCounted[] = {{sisChangeDir}, {sisChangedDir}, {sisDisabled}, {sisPreConnecting}};
  for (const TStandaloneInstrumentStatus& s : notCounted) EXPECT_EQ(StandaloneMonitorStatusPrefix({s}, 0), QString());
  EXPECT_EQ(StandaloneMonitorStatusPrefix({}, 0), QString());
}

TEST(StandaloneStatus, ProductIDFromTheName) {
  // The longer name has to be tested before RZ6, which it contains; otherwise it would give 34
  // instead of 36. Its position does not matter, as the second line shows. Matching is
  // case-sensitive: RZ6d still contains RZ6 and gives 34, while rz6d matches nothing and gives 0.
  EXPECT_EQ(StandaloneProductID(QStringLiteral("Zephlyn RZ6D lab")), 36u);
  EXPECT_EQ(StandaloneProductID(QStringLiteral("RZ6 and RZ6D")), 36u);
  EXPECT_EQ(StandaloneProductID(QStringLiteral("Zephlyn RZ6")), 34u);
  EXPECT_EQ(StandaloneProductID(QStringLiteral("RZ6d")), 34u);
  EXPECT_EQ(StandaloneProductID(QStringLiteral("rz6d")), 0u);
  EXPECT_EQ(StandaloneProductID(QStringLiteral("Zephlyn")), 0u);
}

}  // namespace
