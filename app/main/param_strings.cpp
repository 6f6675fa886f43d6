/*
 * Keeps the argument list and tells one handler, OnNewParams, when it has changed. Every edit ends
 * in Changed, which notifies at once or, inside BeginUpdate and EndUpdate, leaves a mark for the
 * outermost EndUpdate to act on. Lookups rest on IsSwitchText and stop at the first "--" after
 * item 0. The process-wide list also queues whole sets handed over while it is busy, and uses the
 * end of an update as the moment to apply the next one.
 */
#include "main/param_strings.h"

#include "main/program_switches.h"

#include <memory>

namespace {

// "/" marks a switch only when one of the program's switches follows it, so that absolute paths
// ("/usr", "/tmp/a.kxs") stay values; "-" followed by a digit begins a negative number ("-MWS
// -8,0,800,600").
bool IsSwitchText(const QString& item) {
  // Empty and one-character items are values, except a lone "-", which counts as a switch; "--"
  // passes the next test because its second character is no digit.
  if (item.size() < 2 && item != u'-') return false;
  if (item[0] == u'-') return item.size() == 1 || !item[1].isDigit();
  return item[0] == u'/' && IsProgramSwitch(item.mid(1));
}

const QLatin1String kSwitchesEnd("--");

bool IsSwitchFor(const QString& item, const QString& s, bool caseSensitive) {
  if (item.size() != s.size() + 1 || !IsSwitchText(item)) return false;
  return QStringView(item).mid(1).compare(s, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

QStringList LinesOf(const QString& text) {
  QStringList lines = text.split(QStringLiteral("\n"));
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  // Only one empty last line goes: "a\n" gives one item, "a\n\n" gives "a" and an empty item, and
  // empty text gives no items.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

std::unique_ptr<TAppParamStrings>& Instance() {
  static std::unique_ptr<TAppParamStrings> instance;
  return instance;
}

}  // namespace

void TParamStrings::SetText(const QString& text) {
  FItems = LinesOf(text);
  Changed();
}

void TParamStrings::Changed() {
  if (InUpdate())
    FRefreshPending = true;
  else
    DoNewParams();
}

void TParamStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  // The count is already 0 when UpdateEnded runs, so a handler may open an update of its own. An
  // EndUpdate without a BeginUpdate does nothing.
  if (--FUpdateCount == 0) UpdateEnded();
}

void TParamStrings::UpdateEnded() {
  if (!FRefreshPending) return;
  // Cleared before the call, so that an update the handler opens and closes without changes does
  // not notify again.
  FRefreshPending = false;
  DoNewParams();
}

int32_t TParamStrings::SwitchesEnd() const {
  // The search starts at 1 because item 0 is the program path.
  const qsizetype end = FItems.indexOf(kSwitchesEnd, 1);
  return end < 0 ? Count() : int32_t(end);
}

int32_t TParamStrings::IndexOfNoCase(const QString& s) const {
  const int32_t exact = int32_t(FItems.indexOf(s));
  if (exact >= 0) return exact;
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[i].compare(s, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int32_t TParamStrings::IndexOfSwitch(const QString& s, bool caseSensitive, int32_t fromIndex) const {
  for (int32_t i = std::max(fromIndex, 0); i < SwitchesEnd(); ++i)
    if (IsSwitchFor(FItems[i], s, caseSensitive)) return i;
  return -1;
}

bool TParamStrings::ReadSwitchedParam(const QString& sSwitch, QString& sParam, bool removeParams, bool caseSensitive) {
  const int32_t index = IndexOfSwitch(sSwitch, caseSensitive, 0);
  // The value must also lie before the "--": "-title -- x" fails and leaves sParam as it was.
  if (index < 0 || index + 1 >= SwitchesEnd()) return false;
  sParam = FItems[index + 1];
  if (removeParams) {
    // The value goes first, so that index still points at the switch; the handler hears of both
    // removals once.
    FItems.removeAt(index + 1);
    FItems.removeAt(index);
    Changed();
  }
  return true;
}

bool TParamStrings::ReadSwitchedParams(const QString& sSwitch, int32_t paramCount, QStringList& params,
                                       bool removeParams, bool caseSensitive) {
  params.clear();
  const int32_t index = IndexOfSwitch(sSwitch, caseSensitive, 0);
  // With four items and the switch at 1, two values fit (1 + 2 < 4) but three do not. On failure
  // params stays empty.
  if (index < 0 || index + paramCount >= SwitchesEnd()) return false;
  params = FItems.mid(index + 1, paramCount);
  if (removeParams) {
    FItems.remove(index, paramCount + 1);
    Changed();
  }
  return true;
}

// The "--" itself is found as a switch, so that a switch before it has no value.
int32_t TParamStrings::FindSwitch(int32_t fromIndex) const {
  const int32_t end = SwitchesEnd();
  for (int32_t i = std::max(fromIndex, 0); i < std::min(end + 1, Count()); ++i)
    if (IsSwitchText(FItems[i])) return i;
  return -1;
}

int32_t TParamStrings::FindSwitchLess(int32_t fromIndex) const {
  const int32_t end = SwitchesEnd();
  for (int32_t i = std::max(fromIndex, 0); i < Count(); ++i) {
    if (i <= end && IsSwitchText(FItems[i])) continue;
    // The i < end test keeps the item after "--" from passing as its value: in "path -title T --
    // f", a search from 1 skips items 1 to 3 and returns 4.
    if (i > 0 && i < end && IsSwitchText(FItems[i - 1])) continue;
    return i;
  }
  return -1;
}

void TParamStrings::DeleteItems(const QList<int32_t>& indices) {
  for (qsizetype i = indices.size() - 1; i >= 0; --i)
    if (indices[i] >= 0 && indices[i] < Count()) FItems.removeAt(indices[i]);
  Changed();
}

TAppParamStrings::TAppParamStrings(const QStringList& arguments) {
  FProgramPath = arguments.value(0);
  BeginUpdate();
  for (const QString& argument : arguments) Append(argument);
  // The initial fill is not reported as new parameters.
  FRefreshPending = false;
  EndUpdate();
}

void TAppParamStrings::ReceiveParams(const QString& text) {
  const QStringList lines = LinesOf(text);
  // A set also queues behind those already waiting, which keeps the order of arrival.
  if (InUpdate() || !FParamBuffer.isEmpty()) {
    FParamBuffer.append(lines);
    return;
  }
  ApplySet(lines);
}

void TAppParamStrings::ApplySet(const QStringList& lines) {
  BeginUpdate();
  Clear();
  Append(FProgramPath);
  for (const QString& line : lines) Append(line);
  EndUpdate();
}

void TAppParamStrings::UpdateEnded() {
  // A pending change is reported first; buffered sets then wait for the next update to end.
  if (!FRefreshPending && !FParamBuffer.isEmpty()) {
    // Applying the oldest buffered set ends in the new-parameters notification; the handler's
    // own update makes the next set wait for it in turn.
    ApplySet(FParamBuffer.takeFirst());
    return;
  }
  TParamStrings::UpdateEnded();
}

TAppParamStrings& GetAppParamStrings() {
  if (!Instance()) Instance() = std::make_unique<TAppParamStrings>(QStringList{QString()});
  return *Instance();
}

// Replacing the instance destroys the previous list, so references to it and its OnNewParams do
// not carry over.
void InitAppParamStrings(const QStringList& arguments) { Instance() = std::make_unique<TAppParamStrings>(arguments); }

bool HasConsoleSwitch(const QStringList& arguments) {
  for (int32_t i = 1; i < arguments.size() && arguments[i] != kSwitchesEnd; ++i)
    if (arguments[i].compare(QStringLiteral("-console"), Qt::CaseInsensitive) == 0) return true;
  return false;
}
