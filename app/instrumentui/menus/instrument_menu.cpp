/*
 * Fills a menu with the choices for one instrument or channel setting. BuildInstrumentMenu looks
 * the kind up in a table, asks the object's next settings whether the setting exists and can be
 * set, and opens a TSettingList that an Add helper then fills. Radio group and tag link an entry
 * to its effect: the group selects the click handler, and the tag must hold what that handler
 * expects, be it a list index, a bit number, a plain value or a packed decimal. The HEX kind
 * bypasses table and list and gets a single command entry.
 */
#include "instrumentui/instrument_menus.h"

#include "core/objects/numeric_helpers.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instrumentui/menus/imenu_item.h"
#include "instrumentui/menus/instrument_commands.h"
#include "instrumentui/menus/setting_handlers.h"
#include "instrumentui/menus/setting_list.h"
#include "objectmodel/values/number_texts.h"
#include "signals/settings/coupling_units.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <QMenu>

#include <cmath>

namespace ss = scope_setting;

namespace {

// The leading tab right-aligns the value of an entry.
const QString kValueAlign = QStringLiteral("\t");

constexpr int64_t kOhmCoupling = 16;

QString MenuEng(double x) { return FloatToEngString(x, 6, 3, 0); }
constexpr uint64_t KindBit(int n) { return uint64_t(1) << n; }

// The last column is the radio group, an index into the handler table behind SettingChangeHandler,
// so both tables must change together: kind 2 uses group 13, the channel count handler. Kinds 9
// and 10 share a group because their tags mean the same. Where two presence bits are given, one of
// them is enough.
constexpr TSettingListKind kInstrumentKinds[] = {
    {1, KindBit(5), KXID_MODE, "InstrumentMode", 5},
    {2, KindBit(2), KXID_CHANNEL_COUNT, "ChannelCount", 13},
    {3, KindBit(12), KXID_SAMPLE_FREQUENCY, "SampleFrequency", 1},
    {4, KindBit(15), KXID_RECORD_LENGTH, "DataSize", 2},
    {5, KindBit(22), KXID_RESOLUTION_MODE, "ResolutionMode", 14},
    {6, KindBit(17), KXID_RESOLUTION, "Resolution", 15},
    {7, KindBit(20), KXID_CLOCK_SOURCE, "InstrumentClock", 7},
    {8, KindBit(7), KXID_COUPLING, "Coupling", 3},
    {9, KindBit(8), KXID_RANGE, "Range", 4},
    {10, KindBit(8), KXID_RANGE, "Range", 4},
    {11, KindBit(12) | KindBit(15), KXID_MEASUREMENT_TIME, "MeasurementTime", 17},
    {12, KindBit(12) | KindBit(15), KXID_TIME_PER_DIVISION, "TimePerDiv", 18},
};

// The tag is the index in the device's list, and the handler reads the frequency again at that
// index. An entry that cannot be read is left out without shifting the tags of later ones.
void AddSampleFrequencies(TSettingList& list, ISettings* next) {
  int64_t count = 0, entry = 0;
  if (!ReadSetting(next, ss::SampleFrequencyCount, count)) return;
  for (int64_t i = 0; i < count; ++i)
    if (ReadSetting(next, ss::SampleFrequencies, entry, i))
      list.Add(kValueAlign + MenuEng(RawToHertz(entry)) + UIString(KXID_UNIT_HERTZ), i);
  list.AddUserDefined();
}

void AddRecordLengths(TSettingList& list, ISettings* next) {
  int64_t maximum = 0;
  if (!ReadSetting(next, ss::DataSizeMax, maximum)) return;
  const QString unit = UIString(KXID_UNIT_DATA_SIZE);
  const bool powerOfTwo = maximum > 0 && IsPowerOfTwo(uint64_t(maximum));
  list.Add(kValueAlign +
               (powerOfTwo ? FloatToBinaryPrefixString(double(maximum), 3, 0, false)
                           : QString::number(maximum) + QLatin1Char(' ')) +
               unit,
           maximum);
  // Finds the largest power of two strictly below the maximum, so that this part does not repeat
  // the maximum: 1024 and 1000 both start at 512. A maximum of 1 or less stays under 64 and adds
  // nothing.
  int64_t power = maximum;
  if (maximum > 1) {
    power = 1;
    while (power * 2 < maximum) power *= 2;
  }
  for (; power >= 64; power /= 2)
    list.Add(kValueAlign + FloatToBinaryPrefixString(double(power), 3, 0, false) + unit, power);
  // The largest power of ten not above the maximum; the small addend keeps a logarithm that comes
  // out just under a whole number from losing a decade. A maximum of 20000 gives 10000: 50000 is
  // skipped, then 20000, 10000, 5000 and so on are listed.
  int64_t decade = maximum <= 2
                       ? std::min<int64_t>(maximum, 1)
                       : int64_t(std::llround(std::pow(10.0, std::trunc(std::log10(double(maximum)) + 1e-12))));
  bool first = true;
  for (bool more = true; more; decade /= 10)
    for (const int64_t m : {5, 2, 1}) {
      const int64_t length = decade * m;
      // Lengths fall steadily, so the first one under 50 ends both loops; this also stops a decade
      // of zero or less.
      if (length < 50) {
        more = false;
        break;
      }
      if (length > maximum) continue;
      if (first) list.AddSeparator();
      first = false;
      list.Add(kValueAlign + MenuEng(double(length)) + unit, length);
    }
  list.AddUserDefined();
}

// Bit i of the mask becomes tag i, which the handler turns back into the value 1 << i.
void AddResolutionModes(TSettingList& list, int64_t modes) {
  constexpr uint32_t texts[] = {KXID_FIXED, KXID_AUTO_NATIVE, KXID_AUTO_ALL};
  for (int i = 0; i < 3; ++i)
    if (modes & (int64_t(1) << i)) list.Add(UIString(texts[i]), i);
}

void AddResolutions(TSettingList& list, ISettings* next) {
  const uint64_t needed = KindBit(17) | KindBit(18) | KindBit(19);
  int64_t count = 0, bits = 0;
  if ((next->GetSupportsGet() & needed) != needed || !ReadSetting(next, ss::ResolutionCount, count)) return;
  for (int64_t i = 0; i < count; ++i)
    if (ReadSetting(next, ss::Resolutions, bits, i))
      list.Add(QString::number(bits) + QLatin1Char(' ') + UIString(KXID_UNIT_BIT), i);
}

// Couplings as a mask: 1 DC volt, 2 AC volt, 4 DC ampere, 8 AC ampere, 16 ohm.
void AddCouplings(TSettingList& list, int64_t couplings, bool couplingsRead, std::optional<int64_t> current) {
  const QString prefix = UIString(KXID_COUPLING) + QStringLiteral(" : ");
  struct TCouplingEntry {
    int64_t value;
    bool needsRead;
    QString caption;
    const char* name;
    int64_t tag;
  };
  const TCouplingEntry entries[] = {
      {2, false, prefix + UIString(KXID_COUPLING_AC_PART) + UIString(KXID_UNIT_VOLT), "CouplingItemACV", 1},
      {1, false, prefix + UIString(KXID_COUPLING_DC_PART) + UIString(KXID_UNIT_VOLT), "CouplingItemDCV", 0},
      {8, true, prefix + UIString(KXID_COUPLING_AC_PART) + UIString(KXID_UNIT_AMPERE), "CouplingItemACA", 3},
      {4, true, prefix + UIString(KXID_COUPLING_DC_PART) + UIString(KXID_UNIT_AMPERE), "CouplingItemDCA", 2},
      {16, true, prefix + UIString(KXID_UNIT_OHM), "CouplingItemOhm", 4},
  };
  for (const TCouplingEntry& entry : entries) {
    // When the mask could not be read, the caller passes 3, the two volt couplings, and needsRead
    // holds the others back.
    if (!(couplings & entry.value) || (entry.needsRead && !couplingsRead)) continue;
    TIMenuItem* item = list.Add(entry.caption, entry.tag, QString::fromLatin1(entry.name));
    // AC volt is also marked when the coupling is unreadable or 0.
    if (item && (current == entry.value || (entry.value == 2 && current.value_or(0) == 0))) item->setChecked(true);
  }
}

void AddRanges(TSettingList& list, ISettings* next, bool perDivision) {
  int64_t count = 0;
  bool automatic = false;
  const bool listed = ReadSetting(next, ss::RangeCount, count);
  if (listed) {
    int64_t value = 0, coupling = 0, range = 0, entry = 0;
    automatic = ReadSetting(next, ss::AutoRanging, value) && value != 0;
    const bool couplingRead = ReadSetting(next, ss::Coupling, coupling);
    QString unit = couplingRead ? CouplingMaskUnitText(coupling) : UIString(KXID_UNIT_VOLT);
    // Raw ranges carry 32 fractional bits. Per division the value is divided by 4, with ohm
    // coupling by 8: a raw 8 x 2^32 shows as 8, as 2 per division, or as 1 per division in ohm.
    double scale = std::ldexp(1.0, -32);
    if (perDivision) {
      if (couplingRead && coupling == kOhmCoupling) scale /= 2;
      scale /= 4;
      unit += QLatin1Char('/') + UIString(KXID_UNIT_DIVISION);
    }
    const bool rangeRead = ReadSetting(next, ss::Range, range);
    for (int64_t i = 0; i < count; ++i)
      if (ReadSetting(next, ss::Ranges, entry, i)) {
        // Tags start at 1 because 0 is the auto-ranging entry; RangeChange subtracts the 1 again.
        TIMenuItem* item = list.Add(kValueAlign + MenuEng(double(entry) * scale) + unit, i + 1);
        if (item && rangeRead && entry == range) item->setChecked(true);
      }
  }
  // Auto ranging is offered even when the ranges could not be read. It is no radio entry, so
  // marking it leaves the mark on the current range.
  if (!(next->GetNativeSupportsSet() & KindBit(ss::AutoRanging))) return;
  if (TIMenuItem* item = list.Add(UIString(KXID_AUTO_RANGING), 0, QStringLiteral("Range"), false)) {
    item->setEnabled((next->GetSupportsSet() & KindBit(ss::AutoRanging)) != 0);
    item->setChecked(listed && automatic);
  }
}

// Values on the 1-2-5 series from the shortest time the highest sample frequency allows.
void AddTimes(TSettingList& list, ISettings* next, bool perDivision) {
  int64_t maximum = 0, highest = 0;
  if (!ReadSetting(next, ss::DataSizeMax, maximum) || !ReadSetting(next, ss::SampleFrequencies, highest, 0) ||
      highest <= 0)
    return;
  const double frequency = RawToHertz(highest);
  const double lowest = (perDivision ? 10 : 100) / frequency, upper = perDivision ? 0.1 : 1;
  std::optional<double> current;
  int64_t size = 0, rate = 0;
  if (ReadSetting(next, ss::DataSize, size) && ReadSetting(next, ss::SampleFrequency, rate) && rate > 0)
    current = double(size) / (RawToHertz(rate) * (perDivision ? 10 : 1));
  // Rounds the shortest time to one digit, then moves up to the next 1, 2 or 5. For a measurement
  // time at 30 MHz it is 3.33 us, so start is 3 and the list begins at 5 us; at 12.5 MHz it is 8
  // us, so mantissa 1 with the exponent raised gives 10 us. The small addend keeps an exact power
  // of ten in its own decade.
  int32_t exponent = int32_t(std::floor(std::log10(lowest) + 1e-9));
  const int64_t start = std::llround(lowest / std::pow(10.0, exponent));
  int64_t mantissa = start > 5 ? 1 : start > 2 ? 5 : start > 1 ? 2 : 1;
  if (start > 5) ++exponent;
  const QString unit =
      UIString(KXID_UNIT_SECOND) + (perDivision ? QLatin1Char('/') + UIString(KXID_UNIT_DIVISION) : QString());
  for (;;) {
    const int64_t tag = DecimalTag(mantissa, exponent);
    // Computed from the tag, as the handler does, so caption, limit and mark refer to the value a
    // click would apply.
    const double value = DecimalTagValue(tag);
    if (value > upper) break;
    TIMenuItem* item = list.Add(MenuEng(value) + unit, tag);
    if (item && current == value) item->setChecked(true);
    mantissa = mantissa == 1 ? 2 : mantissa == 2 ? 5 : 1;
    if (mantissa == 1) ++exponent;
  }
  list.AddUserDefined();
}

// The entry a user meets; the whole-instrument commands stay for menus that bind them.
void ChooseHEXClick(TIMenuItem* sender) { ChooseSpecialHEX(QueryAs<ISpecialHW>(sender->IFace().get()).get()); }

void AddHEXEntry(QMenu* parent, IInterface* object) {
  const ComPtr<ISpecialHW> special = QueryAs<ISpecialHW>(object);
  if (!parent || !special || !special->GetSpecialSettings()) return;
  parent->addAction(NewIMenuItem(parent, UIString(KXID_SPECIAL_SETTINGS) + QStringLiteral("..."), {}, false, true,
                                 ChooseHEXClick, QStringLiteral("SpecialHEX"), object));
}

}  // namespace

void BuildInstrumentMenu(QMenu* parent, IInterface* object, int32_t kind, bool asSubmenu) {
  if (kind == kInstrumentMenuHEX) {
    AddHEXEntry(parent, object);
    return;
  }
  const TSettingListKind* found = FindSettingListKind(kInstrumentKinds, kind);
  const ComPtr<ISettings> next = NextSettingsOf(object);
  if (!found || !next) return;
  // Native support decides whether the list exists, present support whether its entries are
  // enabled, so a setting that cannot be set now stays visible but disabled.
  const bool present = (next->GetNativeSupportsSet() & found->presentBits) != 0;
  const bool enabled = (next->GetSupportsSet() & found->presentBits) != 0;
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object);
  int64_t couplings = 0, modes = 0;
  bool couplingsRead = false;
  // These tests must come before the list is constructed, since the constructor already adds the
  // submenu entry to the parent. Index -1 yields the mask of resolution modes; with fewer than two
  // modes or couplings there is nothing to choose.
  if (kind == 5 && !(ReadSetting(next.get(), ss::ResolutionMode, modes, -1) && BitCount(modes) >= 2)) return;
  if (kind == 8) {
    couplingsRead = ReadSetting(next.get(), ss::Couplings, couplings);
    if (!couplingsRead) couplings = 3;
    if (BitCount(couplings) < 2) return;
  }
  // The channel count list also needs the instrument, because case 2 calls GetChannelCount on it
  // without a further test.
  TSettingList list(parent, object, found->group, present && (kind != 2 || instrument), enabled, asSubmenu,
                    found->captionID, QString::fromLatin1(found->name));
  if (!list.IsBuilt()) return;
  switch (kind) {
    case 1:
      list.Add(UIString(KXID_BLOCK), 1);
      list.Add(UIString(KXID_STREAM), 0);
      break;
    case 2:
      for (uint32_t n = 1; n <= instrument->GetChannelCount(); ++n)
        list.Add(QString::number(n) + QLatin1Char(' ') + UIString(KXID_CHANNELS), n);
      break;
    case 3: AddSampleFrequencies(list, next.get()); break;
    case 4: AddRecordLengths(list, next.get()); break;
    case 5: AddResolutionModes(list, modes); break;
    case 6: AddResolutions(list, next.get()); break;
    case 7:
      list.Add(UIString(KXID_INTERNAL), 1);
      list.Add(UIString(KXID_EXTERNAL), 0);
      break;
    case 8: {
      int64_t coupling = 0;
      AddCouplings(list, couplings, couplingsRead,
                   ReadSetting(next.get(), ss::Coupling, coupling) ? std::optional<int64_t>(coupling) : std::nullopt);
      break;
    }
    case 9:
    case 10: AddRanges(list, next.get(), kind == 10); break;
    case 11:
    case 12: AddTimes(list, next.get(), kind == 12); break;
    default: break;
  }
}
