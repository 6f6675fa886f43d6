/*
 * Builds captions for sources and sinks, with a null source or sink giving an empty string instead
 * of a failure.
 */
#include "graph/source_captions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/source_sink.h"

namespace {

constexpr TNameFlags kCaptionOptions = nfAliasIfAvailable | nfShort;

}  // namespace

QString GetSourceCaption(ISource* ASource, int32_t nDepth, TNameFlags Options) {
  return ASource ? ASource->GetName(nDepth, Options) : QString();
}

QString GetSinkCaption(ISink* ASink) {
  if (!ASink || ASink->GetSourceCount() == 0) return QString();
  // Folds from the left, starting with source 0 so that no joining word leads: three sources give
  // "A versus B versus C", one gives just "A".
  QString caption = GetSourceCaption(ASink->GetSource(0).get(), 1, kCaptionOptions);
  for (int32_t i = 1; i < ASink->GetSourceCount(); ++i)
    caption = JoinedByVersus(caption, GetSourceCaption(ASink->GetSource(i).get(), 1, kCaptionOptions));
  return caption;
}

QString JoinedByVersus(const QString& first, const QString& second) {
  return first + QLatin1Char(' ') + UIString(KXID_VERSUS) + QLatin1Char(' ') + second;
}

QString GetSourceUnit(ISource* ASource) { return ASource ? ASource->GetUnit() : QString(); }
