#include "coregui/iff/iff_info.h"

#include <QtEndian>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/value_texts.h"

namespace {

// Text IDs of the node texts.
constexpr uint32_t kInstrumentText = 1048632;
constexpr uint32_t kGeneratorText = 1048634;
constexpr uint32_t kSourceText = 1048637;
constexpr uint32_t kSinkText = 1048639;
constexpr uint32_t kProcessorText = 1048641;
constexpr uint32_t kMultiSourceText = 1049301;
constexpr uint32_t kGraphText = 1048775;
constexpr uint32_t kObjectGroupText = 1049170;
constexpr uint32_t kEncipheredText = 1049000;
constexpr uint32_t kVersionText = 1048580;
constexpr uint32_t kOneChannelText = 1048671;
constexpr uint32_t kChannelsText = 1048673;
constexpr uint32_t kSamplesText = 1048682;
constexpr uint32_t kBitsText = 1048736;
constexpr uint32_t kHertzText = 1048739;
constexpr uint32_t kNoWaveFormatText = 1048630;

QString IDText(const TFourChars& id) { return QString::fromLatin1(id.c, 4); }

// " (n)", or nothing for 0.
QString NumberSuffix(uint32_t n) { return n ? QStringLiteral(" (%1)").arg(n) : QString(); }

QString NamedObjectText(uint32_t textId, TIFFHelper& h) {
  return UIString(textId) + QStringLiteral(" : ") + h.ReadWS(iffid::NAME, QString()) +
         NumberSuffix(h.ReadDWORD(iffid::NUM, 0));
}

QString SourceText(TIFFHelper& h) {
  const uint32_t output = h.ReadDWORD(iffid::OUTn, 0xFFFFFFFFu);
  const QString head = UIString(kSourceText) + QStringLiteral(" : ") + h.ReadWS(iffid::NAME, QString());
  return output != 0xFFFFFFFFu ? head + QStringLiteral(" (%1)").arg(output)
                               : head + NumberSuffix(h.ReadDWORD(iffid::NUM, 0));
}

QString WaveFormatText(TIFFStream* AIFF, PChunkItem AChunk) {
  char raw[16];
  if (AIFF->GetChunkSize(AChunk) < 16 || !AIFF->ReadChunkData(AChunk, raw, 16)) return UIString(kNoWaveFormatText);
  const uint16_t channels = qFromLittleEndian<uint16_t>(raw + 2);
  const uint32_t sampleRate = qFromLittleEndian<uint32_t>(raw + 4);
  const uint16_t blockAlign = qFromLittleEndian<uint16_t>(raw + 12);
  const uint16_t bitsPerSample = qFromLittleEndian<uint16_t>(raw + 14);
  QString text = channels == 1 ? QStringLiteral("1 ") + UIString(kOneChannelText)
                               : QStringLiteral("%1 ").arg(channels) + UIString(kChannelsText);
  if (const PChunkItem data = AIFF->FindChunkIn(AChunk->pParent, {"data"}, 1)) {
    if (blockAlign == 0) return UIString(kNoWaveFormatText);
    text += QStringLiteral(", %1 ").arg(AIFF->GetChunkSize(data) / blockAlign) + UIString(kSamplesText);
  }
  return text + QStringLiteral(", %1 ").arg(bitsPerSample) + UIString(kBitsText) + QStringLiteral(", ") +
         FloatToEngString(double(sampleRate), 6, 3, kEngKeepZeros) + UIString(kHertzText);
}

QString TextOfChunk(TIFFStream* AIFF, PChunkItem AChunk) {
  const TFourChars type = AChunk->sTypeID;
  TIFFHelper h(AIFF, AChunk);
  if (type == TFourChars("DESK")) return QStringLiteral("Desktop");
  if (type == TFourChars("INST")) return NamedObjectText(kInstrumentText, h);
  if (type == TFourChars("AWG ")) return NamedObjectText(kGeneratorText, h);
  if (type == TFourChars("SRC ")) return SourceText(h);
  if (type == TFourChars("SINK")) return NamedObjectText(kSinkText, h);
  if (type == TFourChars("MIMO")) return NamedObjectText(kProcessorText, h);
  if (type == TFourChars("MSMO")) return NamedObjectText(kMultiSourceText, h);
  if (type == TFourChars("GRPH")) return UIString(kGraphText) + NumberSuffix(h.ReadDWORD(iffid::NUM, 0));
  if (type == TFourChars("OBGP")) return UIString(kObjectGroupText);
  if (type == TFourChars("WAVE")) return QStringLiteral("WAVE audio");
  if (AChunk->sID == TFourChars("fmt ")) return WaveFormatText(AIFF, AChunk);
  if (type == TFourChars("ENCR")) return UIString(kEncipheredText);
  if (AChunk->sID == iffid::DINF) {
    char raw[4];
    return AIFF->ReadChunkData(AChunk, raw, 4) ? UIString(qFromLittleEndian<uint32_t>(raw)) : QString();
  }
  if (AChunk->sID == TFourChars("SVER")) {
    char raw[8] = {};
    AIFF->ReadChunkData(AChunk, raw, 8);
    return UIString(kVersionText) + u' ' + VersionToString(qFromLittleEndian<uint64_t>(raw));
  }
  return IDText(type.IsEmpty() ? AChunk->sID : type);
}

}  // namespace

QString TIFFInfo::TreeGetText(TIFFStream* AIFF, PChunkItem AChunk) {
  if (!AIFF || !AChunk) return {};
  try {
    return TextOfChunk(AIFF, AChunk);
  } catch (...) {
    // A damaged chunk shows what can be said of it without its data.
    if (AChunk->sID == TFourChars("fmt ")) return UIString(kNoWaveFormatText);
    if (AChunk->sID == iffid::DINF) return {};
    return IDText(AChunk->sTypeID.IsEmpty() ? AChunk->sID : AChunk->sTypeID);
  }
}
