/*
 * Composes the text under an object's name by asking the object which interfaces it has.
 * Instruments are tried first, then channels, then the object's own description. For the first
 * two, the list of combined members decides between the combined and the plain form, and an object
 * that is no IKXObject gives an empty description.
 */
#include "ui/objecteditform/object_description.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/text_format.h"
#include "signals/combined_members.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace {

// 1 January 1980 in days since 30 December 1899.
constexpr double kEarliestCalibration = 29221;

const QChar kLF = QLatin1Char('\n');

// NaN stands for no signal strength, also when there is no wireless interface, so callers need one
// test for both.
double MemberRSSI(ILibKorvexWCMI* wireless, uint32_t serialNumber) {
  return wireless ? wireless->GetRSSI(serialNumber) : std::nan("");
}

TObjectDescription CombinedInstrumentDescription(IInterface* object, const QList<TCombinedMember>& members) {
  const ComPtr<ILibKorvexWCMI> wireless = QueryAs<ILibKorvexWCMI>(object);
  bool isWireless = false;
  // One member with a reading makes the whole instrument wireless. This has to be known before the
  // text is built, since it decides the separator.
  for (const TCombinedMember& m : members)
    if (!std::isnan(MemberRSSI(wireless.get(), m.SerialNumber))) isWireless = true;
  QString text;
  for (const TCombinedMember& m : members) {
    // Four or more wired members share a line, as in "A (1), B (2), C (3), D (4)". Up to three, or
    // any number of wireless ones, get a line each, which the form's header height counts on.
    if (!text.isEmpty()) text += members.size() > 3 && !isWireless ? QStringLiteral(", ") : QString(kLF);
    text += m.Name + QStringLiteral(" (") + QString::number(m.SerialNumber) + QLatin1Char(')');
    const double rssi = MemberRSSI(wireless.get(), m.SerialNumber);
    if (wireless && !std::isnan(rssi))
      text += QLatin1Char(' ') + UIString(KXID_SIGNAL_STRENGTH) + QStringLiteral(": ") + FloatToEngString(rssi, 3, 1) +
              QLatin1Char(' ') + UIString(KXID_UNIT_DBM);
  }
  // isWireless can be true only if a reading came from a non-null wireless, so the pointer needs
  // no further test here.
  if (isWireless)
    text += kLF + FormatText(UIString(KXID_CLOCK_SYNCHRONIZATION),
                             {UIString(wireless->IsClockSynchronized() ? KXID_YES : KXID_NO)});
  return {text, isWireless, int32_t(members.size())};
}

QString InstrumentDescription(IInstrument* instrument) {
  QString text = UIString(KXID_SERIAL_NUMBER) + QStringLiteral(": ") + QString::number(instrument->GetNumber());
  const double calDate = instrument->GetCalDate();
  // A date up to and including 1 January 1980 is left out. The fraction of a day is dropped:
  // 45000.75 becomes 45000, which is 15 March 2023.
  if (calDate > kEarliestCalibration)
    text += kLF + UIString(KXID_CALIBRATED) + QStringLiteral(": ") +
            QLocale().toString(QDate(1899, 12, 30).addDays(qint64(std::floor(calDate))), QLocale::ShortFormat);
  return text;
}

// The member whose channels include the channel's index, walking the members in order.
QString CombinedChannelDescription(IChannel* channel, const QList<TCombinedMember>& members) {
  int64_t index = channel->GetChannelNr();
  for (const TCombinedMember& m : members) {
    // The index counts from 0 across the members. With members of 4 and 2 channels, index 5 is not
    // below 4, becomes 1, and is channel 2 of the second member. An index past the last member
    // gives an empty text.
    if (index < int64_t(m.OscilloscopeChannelCount))
      return m.NameShort + QStringLiteral(" (") + QString::number(m.SerialNumber) + QStringLiteral(") - ") +
             UIString(KXID_CHANNEL) + QLatin1Char(' ') + QString::number(index + 1);
    index -= m.OscilloscopeChannelCount;
  }
  return {};
}

}  // namespace

TObjectDescription ObjectEditFormDescription(IInterface* object) {
  const ComPtr<IKXObject> kxObject = QueryAs<IKXObject>(object);
  if (!kxObject) return {};
  if (const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object)) {
    const QList<TCombinedMember> members = GetCombinedMembers(instrument->GetNumber());
    if (!members.isEmpty()) return CombinedInstrumentDescription(object, members);
    return {InstrumentDescription(instrument.get())};
  }
  if (const ComPtr<IChannel> channel = QueryAs<IChannel>(object)) {
    const ComPtr<IInstrument> instrument = channel->GetInstrument();
    const QList<TCombinedMember> members =
        instrument ? GetCombinedMembers(instrument->GetNumber()) : QList<TCombinedMember>();
    // A channel of an instrument that is not combined gets an empty text, not its own description.
    return {members.isEmpty() ? QString() : CombinedChannelDescription(channel.get(), members)};
  }
  return {kxObject->GetDescription()};
}
