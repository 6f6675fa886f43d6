/*
 * Checks the text a tree node gets for each kind of chunk, from tiny files put together byte by
 * byte. Each case names a file, the path of one chunk in it and the expected text; the loop opens
 * the file, finds the chunk and compares.
 */
#include "coregui/iff/iff_info.h"

#include <gtest/gtest.h>

#include "core/iff/tests/chunk_bytes.h"
#include "core/resources/text_ids.h"
#include "coregui/iff/tests/desktop_test_objects.h"

using namespace chunktest;

namespace {

// Two bytes per character in the machine's byte order, without a terminating zero.
QByteArray Utf16(const char* s) {
  const QString text = QString::fromLatin1(s);
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}
QByteArray Le16(uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); }
// Gives the 16 bytes of a PCM format chunk. The byte rate is derived: 48000 Hz with 4 byte blocks
// gives 192000.
QByteArray WaveFormat(uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits) {
  return Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * blockAlign) + Le16(blockAlign) + Le16(bits);
}

}  // namespace

TEST(IFFInfo, NamesEachKindOfChunk) {
  TTreeTexts texts;
  struct Case {
    QByteArray file;
    // Levels are parted by a backslash and end in an index; IDs keep their padding blank, as in
    // "SRC 0".
    const char* path;
    const char* text;
  };
  // The output number goes before the plain one, even when it is 0, while a plain 0 is left out.
  // 400 data bytes in blocks of 4 make 100 samples. A format chunk of 10 bytes, or a block size of
  // 0, gives the text for no format. Version words are stored last part first: 4, 3, 2, 1 reads
  // 1.2.3.4.
  const Case cases[] = {
      {Std("RIFF", "DESK"), "RIFF.DESK0", "Desktop"},
      {Std("RIFF", "SRC ", {Data("NAME", Utf16("Sine")), Data("OUT#", Le32(0)), Data("NUM ", Le32(4))}), "RIFF.SRC 0",
       "Source : Sine (0)"},
      {Std("RIFF", "SRC ", {Data("NAME", Utf16("Sine")), Data("NUM ", Le32(0))}), "RIFF.SRC 0", "Source : Sine"},
      {Std("RIFF", "SRC ", {Data("NAME", Utf16("Sine")), Data("NUM ", Le32(4))}), "RIFF.SRC 0", "Source : Sine (4)"},
      {Std("RIFF", "INST", {Data("NAME", Utf16("Scope"))}), "RIFF.INST0", "Instrument : Scope"},
      {Std("RIFF", "GRPH", {Data("NUM ", Le32(2))}), "RIFF.GRPH0", "Graph (2)"},
      {Std("RIFF", "WAVE"), "RIFF.WAVE0", "WAVE audio"},
      {Std("RIFF", "WAVE", {Data("fmt ", WaveFormat(2, 48000, 4, 16)), Data("data", QByteArray(400, 0))}),
       "RIFF.WAVE0\\fmt 0", "2 channels, 100 samples, 16 bit, 48.000 kHz"},
      {Std("RIFF", "WAVE", {Data("fmt ", WaveFormat(1, 8000, 1, 8))}), "RIFF.WAVE0\\fmt 0",
       "1 channel, 8 bit, 8.000 kHz"},
      {Std("RIFF", "WAVE", {Data("fmt ", QByteArray(10, 0))}), "RIFF.WAVE0\\fmt 0", "no wave format"},
      {Std("RIFF", "WAVE", {Data("fmt ", WaveFormat(1, 8000, 0, 8)), Data("data", QByteArray(4, 0))}),
       "RIFF.WAVE0\\fmt 0", "no wave format"},
      {Std("RIFF", "TEST", {Data("DINF", Le32(KXID_UNIT_METRE))}), "RIFF.TEST0\\DINF0", "described"},
      {Std("RIFF", "TEST", {Data("DINF", QByteArray(2, 0))}), "RIFF.TEST0\\DINF0", ""},
      {Std("RIFF", "TEST", {Data("SVER", Le16(4) + Le16(3) + Le16(2) + Le16(1))}), "RIFF.TEST0\\SVER0",
       "Version 1.2.3.4"},
      {Std("RIFF", "TEST", {Data("ABCD", QByteArray(2, 0))}), "RIFF.TEST0\\ABCD0", "ABCD"},
      {Std("LIST", "XYZW"), "LIST.XYZW0", "XYZW"},
  };
  for (const Case& c : cases) {
    MemFile f(c.file, false);
    EXPECT_EQ(TIFFInfo::TreeGetText(f.iff.get(), f.Path(c.path)), QString::fromLatin1(c.text)) << c.path;
  }
}
