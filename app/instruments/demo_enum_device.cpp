/*
 * Lists the demo instruments as fixed-size binary records. Next advances FIndex for each record it
 * appends, so successive calls continue where the last one stopped.
 */
#include "instruments/demo_enum_device.h"

#include "core/resources/text_ids.h"
#include "instruments/demo_hw.h"
#include "objectmodel/values/text_format.h"

#include <QtEndian>

#include <cstring>

namespace {

// Copies at most room - 1 bytes, so in a zeroed record the text stays terminated; a field of 8
// holds 7 characters.
void PutAnsi(char* at, const QString& text, size_t room) {
  const QByteArray bytes = text.toLatin1();
  std::memcpy(at, bytes.constData(), std::min(size_t(bytes.size()), room - 1));
}

}  // namespace

HRESULT TEnumDeviceDemo::Next(uint32_t celt, QByteArray& elements, uint32_t* fetched) {
  uint32_t handed = 0;
  while (handed < celt && FIndex + 1 < FCount) {
    ++FIndex;
    char record[kRecordSize] = {};
    const QUuid guid = TDemoHW::kClassGUID;
    std::memcpy(record, &guid, sizeof guid);
    const int32_t header[] = {1, int32_t(kRecordSize), 2, -1, FIndex, 6, 0};
    // Seven numbers of 4 bytes after the 16-byte GUID end at 44, where the first text begins.
    for (size_t i = 0; i < std::size(header); ++i) qToLittleEndian<int32_t>(header[i], record + 16 + 4 * i);
    PutAnsi(record + 44, TextOrDefault(KXID_DEMO_INSTRUMENT, QStringLiteral("Demo instrument")), 64);
    PutAnsi(record + 108, TextOrDefault(KXID_DEMO, QStringLiteral("Demo")), 8);
    PutAnsi(record + 116, QStringLiteral("empty"), kRecordSize - 116);
    elements.append(record, kRecordSize);
    ++handed;
  }
  if (fetched) *fetched = handed;
  // S_FALSE tells the caller that the list ended before celt records were appended.
  return handed == celt ? S_OK : S_FALSE;
}
