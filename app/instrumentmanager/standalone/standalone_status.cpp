/*
 * Builds the symbol prefixes shown before names and maps an instrument's name to a product number.
 * Both prefix functions turn counts into text with StatusCountText, but they group the states
 * separately, so a new state needs a place in each switch. The monitor's prefix takes its unviewed
 * count from the caller and does not add up the instruments' UnviewedCount.
 */
#include "instrumentmanager/standalone/standalone_status.h"

namespace {

constexpr QChar kWarningSign(0x26A0);
constexpr QChar kHourglass(0x29D6);
constexpr QChar kSineWave(0x223F);
constexpr QChar kBlackSquare(0x25A0);
constexpr QChar kRightTriangle(0x25B6);

}  // namespace

QString StatusCountText(int32_t count, QChar symbol) {
  if (count == 0) return {};
  if (count == 1) return QString(symbol);
  return symbol + QStringLiteral("(%1)").arg(count);
}

QString StandaloneInstrumentStatusPrefix(const TStandaloneInstrumentStatus& status) {
  const QString unviewed = StatusCountText(status.UnviewedCount, kSineWave);
  switch (status.State) {
    case sisInit:
    case sisScanningDir:
    case sisScannedDir:
    case sisDisabling:
    case sisConnecting:
    case sisConnected: return QString(kHourglass);
    case sisScanningError: return QString(kWarningSign);
    case sisDisabled: return unviewed;
    case sisMonitoring:
      if (status.Mode == simInstrument) return unviewed;
      if (!status.Measuring) return unviewed + kRightTriangle;
      // The comparison relies on the order of the enumerators: msuWarning and whatever ranks above
      // it show the sign. Two unviewed measurements under msuWarning give the warning sign, the
      // sine wave with "(2)", then the black square.
      return (status.MeasuringStatus >= msuWarning ? QString(kWarningSign) : QString()) + unviewed + kBlackSquare;
    case sisDisconnected: return kWarningSign + unviewed;
    case sisChangeDir:
    case sisChangedDir:
    case sisPreConnecting: return {};
  }
  return {};
}

QString StandaloneMonitorStatusPrefix(const QList<TStandaloneInstrumentStatus>& instruments, int32_t unviewedCount) {
  int32_t errors = 0, busy = 0, measuring = 0, idle = 0;
  for (const TStandaloneInstrumentStatus& instrument : instruments) {
    switch (instrument.State) {
      case sisScanningError:
      case sisDisconnected: ++errors; break;
      case sisInit:
      case sisScanningDir:
      case sisScannedDir:
      case sisDisabling:
      case sisConnecting:
      case sisConnected: ++busy; break;
      // Mode is not consulted here, unlike in the single instrument's prefix: a monitored
      // instrument in simInstrument mode is counted too.
      case sisMonitoring: ++(instrument.Measuring ? measuring : idle); break;
      case sisChangeDir:
      case sisChangedDir:
      case sisDisabled:
      case sisPreConnecting: break;
    }
  }
  return StatusCountText(errors, kWarningSign) + StatusCountText(busy, kHourglass) +
         StatusCountText(unviewedCount, kSineWave) + StatusCountText(measuring, kBlackSquare) +
         StatusCountText(idle, kRightTriangle);
}

uint32_t StandaloneProductID(const QString& name) {
  constexpr uint32_t kProductRZ6D = 36;
  constexpr uint32_t kProductRZ6 = 34;
  // "RZ6D" also contains "RZ6", so the longer name must be tested first; in the other order it
  // would yield 34.
  if (name.contains(QStringLiteral("RZ6D"))) return kProductRZ6D;
  if (name.contains(QStringLiteral("RZ6"))) return kProductRZ6;
  return 0;
}
