/*
 * Turns one chunk tree node into a line of text, choosing the wording by the container's type and,
 * for a few kinds of plain chunk, by the chunk's own ID. TreeGetText guards the whole path: it
 * hands the node to TextOfChunk, whose helpers read named sub-chunks or raw little-endian bytes
 * from the stream, and when one of them throws it falls back to text that needs no stream data.
 */
#include "coregui/iff/iff_info.h"

#include <QtEndian>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/value_texts.h"

namespace {

// Takes all four characters, so a padded ID such as "AWG " keeps its space.
QString IDText(const TFourChars& id) { return QString::fromLatin1(id.c, 4); }

// " (n)", or nothing for 0.
QString NumberSuffix(uint32_t n) { return n ? QStringLiteral(" (%1)").arg(n) : QString(); }

QString NamedObjectText(uint32_t textId, TIFFHelper& h) {
  return UIString(textId) + QStringLiteral(" : ") + h.ReadWS(iffid::NAME, QString()) +
         NumberSuffix(h.ReadDWORD(iffid::NUM, 0));
}

QString SourceText(TIFFHelper& h) {
  // All ones stands for a missing output number, so output 0 still shows as " (0)", while a NUM of
  // 0 shows nothing.
  const uint32_t output = h.ReadDWORD(iffid::OUTn, 0xFFFFFFFFu);
  const QString head = UIString(KXID_SIGNAL_SOURCE) + QStringLiteral(" : ") + h.ReadWS(iffid::NAME, QString());
  return output != 0xFFFFFFFFu ? head + QStringLiteral(" (%1)").arg(output)
                               : head + NumberSuffix(h.ReadDWORD(iffid::NUM, 0));
}

QString WaveFormatText(TIFFStream* AIFF, PChunkItem AChunk) {
  char raw[16];
  // The fields read below all lie in bytes 0 to 15; a shorter chunk or a failed read gives the
  // undefined text instead of half a format.
  if (AIFF->GetChunkSize(AChunk) < 16 || !AIFF->ReadChunkData(AChunk, raw, 16)) return UIString(KXID_UNDEFINED);
  const uint16_t channels = qFromLittleEndian<uint16_t>(raw + 2);
  const uint32_t sampleRate = qFromLittleEndian<uint32_t>(raw + 4);
  const uint16_t blockAlign = qFromLittleEndian<uint16_t>(raw + 12);
  const uint16_t bitsPerSample = qFromLittleEndian<uint16_t>(raw + 14);
  QString text = channels == 1 ? QStringLiteral("1 ") + UIString(KXID_CHANNEL)
                               : QStringLiteral("%1 ").arg(channels) + UIString(KXID_CHANNELS);
  if (const PChunkItem data = AIFF->FindChunkIn(AChunk->pParent, {"data"}, 1)) {
    // Guards the division below. A format without a data chunk beside it does not get here and
    // just leaves the length out.
    if (blockAlign == 0) return UIString(KXID_UNDEFINED);
    // Length in sample frames: 176400 bytes of data with a block size of 4 give 44100; a partial
    // last frame is not counted.
    text += QStringLiteral(", %1 ").arg(AIFF->GetChunkSize(data) / blockAlign) + UIString(KXID_UNIT_DATA_SIZE);
  }
  return text + QStringLiteral(", %1 ").arg(bitsPerSample) + UIString(KXID_UNIT_BIT) + QStringLiteral(", ") +
         FloatToEngString(double(sampleRate), 6, 3, kEngKeepZeros) + UIString(KXID_UNIT_HERTZ);
}

QString TextOfChunk(TIFFStream* AIFF, PChunkItem AChunk) {
  const TFourChars type = AChunk->sTypeID;
  TIFFHelper h(AIFF, AChunk);
  if (type == TFourChars("DESK")) return QStringLiteral("Desktop");
  if (type == TFourChars("INST")) return NamedObjectText(KXID_INSTRUMENT, h);
  if (type == TFourChars("AWG ")) return NamedObjectText(KXID_GENERATOR, h);
  if (type == TFourChars("SRC ")) return SourceText(h);
  if (type == TFourChars("SINK")) return NamedObjectText(KXID_SIGNAL_SINK, h);
  if (type == TFourChars("MIMO")) return NamedObjectText(KXID_PROCESSOR, h);
  if (type == TFourChars("MSMO")) return NamedObjectText(KXID_MULTI_SOURCE, h);
  if (type == TFourChars("GRPH")) return UIString(KXID_GRAPH) + NumberSuffix(h.ReadDWORD(iffid::NUM, 0));
  if (type == TFourChars("OBGP")) return UIString(KXID_OBJECT_FILES);
  if (type == TFourChars("WAVE")) return QStringLiteral("WAVE audio");
  if (AChunk->sID == TFourChars("fmt ")) return WaveFormatText(AIFF, AChunk);
  if (type == TFourChars("ENCR")) return UIString(KXID_ENCIPHERED);
  if (AChunk->sID == iffid::DINF) {
    char raw[4];
    // The chunk holds the number of a UI text, not the text itself.
    return AIFF->ReadChunkData(AChunk, raw, 4) ? UIString(qFromLittleEndian<uint32_t>(raw)) : QString();
  }
  if (AChunk->sID == TFourChars("SVER")) {
    // The read's result is not tested, so bytes it leaves unfilled count as zero.
    char raw[8] = {};
    AIFF->ReadChunkData(AChunk, raw, 8);
    return UIString(KXID_VERSION) + u' ' + VersionToString(qFromLittleEndian<uint64_t>(raw));
  }
  // A container shows its type, a chunk without one its own ID.
  return IDText(type.IsEmpty() ? AChunk->sID : type);
}

}  // namespace

QString TIFFInfo::TreeGetText(TIFFStream* AIFF, PChunkItem AChunk) {
  if (!AIFF || !AChunk) return {};
  try {
    return TextOfChunk(AIFF, AChunk);
  } catch (...) {
    // A damaged chunk shows what can be said of it without its data.
    if (AChunk->sID == TFourChars("fmt ")) return UIString(KXID_UNDEFINED);
    if (AChunk->sID == iffid::DINF) return {};
    return IDText(AChunk->sTypeID.IsEmpty() ? AChunk->sID : AChunk->sTypeID);
  }
}
