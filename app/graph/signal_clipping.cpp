/*
 * Walks the source graph upstream, depth first, once for warning flags and once for channels. Each
 * walk carries a set of visited identities, so it ends even where the graph loops. The hint text
 * combines both: it collects the channels of all sources, then asks for the flags of each.
 */
#include "graph/signal_clipping.h"

#include "core/resources/detect_clipping.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"
#include "workers/bridges/source2.h"

#include <QSet>

namespace {

constexpr uint32_t kClippingFlags = 56;  // 8 low end, 16 high end, 32 upstream
constexpr uint32_t kUpstreamFlag = 32;

// Yields 0 for a source without ISource2 or without data; other flag bits are masked off.
uint32_t OwnDataFlags(IInterface* ASource) {
  const auto source2 = QueryAs<ISource2>(ASource);
  const TKXDataPtr data = source2 ? source2->GetData() : nullptr;
  return data ? data->GetFlags() & kClippingFlags : 0;
}

// A source graph may loop back through a block; each object is visited once.
uint32_t WarningFlags(ISource* ASource, QSet<IInterface*>& visited) {
  if (!ASource || visited.contains(Identity(ASource))) return 0;
  visited.insert(Identity(ASource));
  // A source's own flags win and end the walk: own 8 gives 8, whatever lies upstream.
  if (const uint32_t own = OwnDataFlags(ASource)) return own;
  const auto sink = QueryAs<ISink>(ASource);
  if (!sink) return 0;
  for (int32_t i = 0; i < sink->GetSourceCount(); ++i) {
    const ComPtr<ISource> upstream = sink->GetSource(i);
    // Upstream detail is reduced to one bit, so 16 on an input becomes 32 here. The input's own
    // flags are tested apart from the recursion, which returns 0 for an input already visited.
    if (OwnDataFlags(upstream.get()) || WarningFlags(upstream.get(), visited)) return kUpstreamFlag;
  }
  return 0;
}

void Collect(IInterface* AObject, TChannelArray& AChannels, QSet<IInterface*>& visited) {
  if (!AObject || visited.contains(Identity(AObject))) return;
  visited.insert(Identity(AObject));
  if (const auto channel = QueryAs<IChannel>(AObject)) {
    // The visited set lasts for one CollectChannels call only. GetChannels fills one array from
    // several sources, so a channel they share has to be looked up in the array.
    bool known = false;
    for (const ComPtr<IChannel>& c : AChannels) known = known || SameInterface(c.get(), channel.get());
    if (!known) AChannels.append(channel);
  }
  if (const auto sink = QueryAs<ISink>(AObject))
    for (int32_t i = 0; i < sink->GetSourceCount(); ++i) Collect(sink->GetSource(i).get(), AChannels, visited);
}

}  // namespace

uint32_t GetSourceWarningFlags(ISource* ASource) {
  if (!DetectClippingEnabled()) return 0;
  QSet<IInterface*> visited;
  return WarningFlags(ASource, visited);
}

bool HasSourceWarning(ISource* ASource) { return GetSourceWarningFlags(ASource) != 0; }

void CollectChannels(IInterface* AObject, TChannelArray& AChannels) {
  QSet<IInterface*> visited;
  Collect(AObject, AChannels, visited);
}

TChannelArray GetChannels(const QList<ComPtr<ISource>>& ASources) {
  TChannelArray channels;
  for (const ComPtr<ISource>& source : ASources) CollectChannels(source.get(), channels);
  return channels;
}

QString GetSourcesWarningText(const QList<ComPtr<ISource>>& ASources) {
  QString text;
  if (!DetectClippingEnabled()) return text;
  bool found = false;
  for (const ComPtr<IChannel>& channel : GetChannels(ASources)) {
    const auto source = QueryAs<ISource>(channel);
    if (!source) continue;
    const bool warns = HasSourceWarning(source.get());
    // The first warning drops the quiet names gathered so far, and later quiet channels are
    // skipped. With A quiet, B warning, C quiet and D warning, the text goes from "A" to "B" and
    // ends as "B and D".
    if (warns && !found) {
      text.clear();
      found = true;
    }
    if (!warns && found) continue;
    const QString name = source->GetName(0, nfAliasIfAvailable | nfShort);
    text = ConcatWithSeparator(text, name, u' ' + UIString(warns ? KXID_AND : KXID_OR) + u' ');
  }
  return text;
}

QString GetSourceWarningText(ISource* ASource) { return GetSourcesWarningText({ComPtr<ISource>(ASource)}); }
