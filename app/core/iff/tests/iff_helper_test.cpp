/*
 * Checks the typed reading and writing of values held as chunks below one form. Most tests build a
 * small file in memory, go through the helper bound to its TEST form, and compare either the raw
 * bytes or the value read back. Together they fix the rules callers rely on: which byte form each
 * type has, when the default is returned, when a write replaces, appends or removes, and how
 * streams and language variants are picked. The final test covers the chunk identifiers
 * themselves.
 */
#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/tests/chunk_bytes.h"
#include "core/objects/exception.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chunktest;

namespace {

// The helper is built from the stream and path lookup of the MemFile base, which C++ constructs
// before the member h. The bytes passed in must hold a RIFF form of kind TEST, or the path leads
// nowhere.
struct HelperFile : MemFile {
  HelperFile() : HelperFile(Std("RIFF", "TEST")) {}
  explicit HelperFile(const QByteArray& bytes) : MemFile(bytes), h(iff.get(), Path("RIFF.TEST0")) {}
  // The size is asked first and the buffer made to fit, so the result is the whole value and
  // nothing else.
  QByteArray Bytes(const TFourChars& id) {
    QByteArray b(static_cast<qsizetype>(h.GetSize(id)), 0);
    h.ReadN(id, b.data(), static_cast<uint32_t>(b.size()));
    return b;
  }
  TIFFHelper h;
};

TEST(IFFHelper, StoresEachTypeInItsExactByteForm) {
  HelperFile f;
  struct Case {
    TFourChars id;
    std::function<void()> write;
    QByteArray bytes;
  };
  const QUuid guid("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  // Numbers are stored with the low byte first and true as all bits set. In the GUID the first
  // three fields are swapped, giving 33 22 11 00, while the last eight bytes keep their written
  // order. The text is UTF-16, so U+20AC becomes AC 20. The lambdas write only when the loop below
  // calls them.
  const Case cases[] = {
      {"WBT ", [&] { f.h.WriteWordBool("WBT ", true); }, QByteArray("\xFF\xFF", 2)},
      {"WBF ", [&] { f.h.WriteWordBool("WBF ", false); }, QByteArray("\0\0", 2)},
      {"LBT ", [&] { f.h.WriteLongBool("LBT ", true); }, QByteArray("\xFF\xFF\xFF\xFF", 4)},
      {"WORD", [&] { f.h.WriteWord("WORD", 0x1234); }, QByteArray("\x34\x12", 2)},
      {"DWRD", [&] { f.h.WriteDWORD("DWRD", 0x01020304); }, QByteArray("\x04\x03\x02\x01", 4)},
      {"LINT", [&] { f.h.WriteLongInt("LINT", -2); }, QByteArray("\xFE\xFF\xFF\xFF", 4)},
      {"I64 ", [&] { f.h.WriteInt64("I64 ", -3); }, QByteArray("\xFD\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8)},
      {"U64 ", [&] { f.h.WriteUInt64("U64 ", 0x0102030405060708ull); },
       QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8)},
      {"SNGL", [&] { f.h.WriteSingle("SNGL", 1.0f); }, QByteArray("\0\0\x80\x3F", 4)},
      {"DBLE", [&] { f.h.WriteDouble("DBLE", -2.0); }, QByteArray("\0\0\0\0\0\0\0\xC0", 8)},
      {"CLID", [&] { f.h.WriteGUID("CLID", guid); },
       QByteArray("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16)},
      {"NAME", [&] { f.h.WriteWS("NAME", QStringLiteral("A\u20AC")); }, QByteArray("A\0\xAC\x20", 4)},
      {"INI ", [&] { f.h.WriteAnsiString("INI ", "k=v"); }, QByteArray("k=v")},
  };
  for (const Case& c : cases) {
    c.write();
    EXPECT_EQ(f.Bytes(c.id), c.bytes) << QByteArray(c.id.c, 4).constData();
  }
  // The default passed is the opposite of the stored value, or at least differs from it, so a read
  // that fell back to the default would fail here.
  EXPECT_TRUE(f.h.ReadWordBool("WBT ", false));
  EXPECT_FALSE(f.h.ReadWordBool("WBF ", true));
  EXPECT_TRUE(f.h.ReadLongBool("LBT ", false));
  EXPECT_EQ(f.h.ReadWord("WORD", 0), 0x1234);
  EXPECT_EQ(f.h.ReadDWORD("DWRD", 0), 0x01020304u);
  EXPECT_EQ(f.h.ReadLongInt("LINT", 0), -2);
  EXPECT_EQ(f.h.ReadInt64("I64 ", 0), -3);
  EXPECT_EQ(f.h.ReadUInt64("U64 ", 0), 0x0102030405060708ull);
  EXPECT_EQ(f.h.ReadSingle("SNGL", 0), 1.0f);
  EXPECT_EQ(f.h.ReadDouble("DBLE", 0), -2.0);
  EXPECT_EQ(f.h.ReadGUID("CLID", {}), guid);
  EXPECT_EQ(f.h.ReadWS("NAME", {}), QStringLiteral("A\u20AC"));
  EXPECT_EQ(f.h.ReadAnsiString("INI ", {}), "k=v");
  // Replacing keeps one chunk per value.
  f.h.WriteDWORD("DWRD", 7);
  // The table wrote 13 values, and writing DWRD a second time must not add a fourteenth.
  EXPECT_EQ(f.iff->GetChildCount(f.Path("RIFF.TEST0")), 13);
  // Reading the closed file's bytes through a second tree shows that the values were saved and not
  // just held in memory.
  MemFile reopened(f.Close(), false);
  TIFFHelper again(reopened.iff.get(), reopened.Path("RIFF.TEST0"));
  EXPECT_EQ(again.ReadDWORD("DWRD", 0), 7u);
  EXPECT_EQ(again.ReadGUID("CLID", {}), guid);
}

TEST(IFFHelper, ReadsDefaultsForMissingAndShortValues) {
  // BOOL is given with its length because its second byte is zero, which would end a C string.
  HelperFile f(Std("RIFF", "TEST",
                   {Data("TWO ", "\x01\x00"), Data("EGHT", "\x01\x02\x03\x04\x05\x06\x07\x08"),
                    Data("BOOL", QByteArray("\x01\x00", 2))}));
  EXPECT_EQ(f.h.ReadDWORD("MISS", 42), 42u);
  EXPECT_EQ(f.h.ReadDWORD("TWO ", 42), 42u);
  // A value longer than the type is read from its start: the bytes 01 02 03 04 give 0x04030201,
  // and the other four are ignored.
  EXPECT_EQ(f.h.ReadDWORD("EGHT", 42), 0x04030201u);
  EXPECT_EQ(f.h.ReadWord("EGHT", 0), 0x0201);
  // A stored 1 counts as true as well, not only the FF FF that the writer produces.
  EXPECT_TRUE(f.h.ReadWordBool("BOOL", false));
  EXPECT_EQ(f.h.ReadWS("MISS", "def"), "def");
  EXPECT_EQ(f.h.ReadAnsiString("MISS", "def"), "def");
  EXPECT_EQ(f.h.GetSize("MISS"), 0u);
  EXPECT_FALSE(f.h.Contains("MISS"));
  char buf[4];
  // Read fails when the value is shorter than asked for, while ReadN returns the number of bytes
  // it got.
  EXPECT_FALSE(f.h.Read("TWO ", buf, 4));
  EXPECT_EQ(f.h.ReadN("EGHT", buf, 4), 4u);
}

TEST(IFFHelper, EmptyTextsKeepAChunkOfSizeZero) {
  HelperFile f(Std("RIFF", "TEST", {Data("NAME", "0123456789"), Data("NEXT", "zz")}));
  PChunkItem before = f.Path("RIFF.TEST0\\NAME0");
  // The chunk is emptied in place: the write returns the item that was found before, so pointers
  // to it stay usable.
  EXPECT_EQ(f.h.WriteWS("NAME", QString()), before);
  EXPECT_EQ(f.h.GetSize("NAME"), 0u);
  // A chunk of size zero is a stored empty text, so the default applies only when the chunk is
  // missing.
  EXPECT_EQ(f.h.ReadWS("NAME", "def"), "");
  QString value = "x";
  EXPECT_TRUE(f.h.TryReadWS("NAME", value));
  EXPECT_TRUE(value.isEmpty());
  EXPECT_FALSE(f.h.TryReadWS("MISS", value));
  EXPECT_NE(f.h.WriteAnsiString("ANSI", {}, false), nullptr);
  EXPECT_EQ(f.h.GetSize("ANSI"), 0u);
  EXPECT_EQ(f.h.ReadAnsiString("ANSI", "def"), "");
}

TEST(IFFHelper, WritingNothingRemovesOrSkips) {
  HelperFile f(Std("RIFF", "TEST", {Data("VALU", "1234")}));
  // Unlike the text writers, a raw write of zero bytes leaves no empty chunk. Without replacement
  // it does nothing; with replacement it removes the old value.
  EXPECT_EQ(f.h.Write("VALU", "", 0, false), nullptr);
  EXPECT_TRUE(f.h.Contains("VALU"));
  EXPECT_EQ(f.h.Write("VALU", "", 0, true), nullptr);
  EXPECT_FALSE(f.h.Contains("VALU"));
}

TEST(IFFHelper, AppendedDuplicatesStayBehindTheFirst) {
  HelperFile f;
  // Passing false appends instead of replacing. Reads find the first chunk of the ID, and Remove
  // takes away one at a time, so the second value shows after the first removal.
  f.h.WriteDWORD("DUPE", 1, false);
  f.h.WriteDWORD("DUPE", 2, false);
  EXPECT_EQ(f.h.ReadDWORD("DUPE", 0), 1u);
  f.h.Remove("DUPE");
  EXPECT_EQ(f.h.ReadDWORD("DUPE", 0), 2u);
  f.h.Remove("DUPE");
  // Removing a value that is no longer there has no effect.
  f.h.Remove("DUPE");
  EXPECT_FALSE(f.h.Contains("DUPE"));
}

TEST(IFFHelper, CopiesStreamsInAndOutOfValues) {
  HelperFile f;
  TMemoryStream source(QByteArray("abcdefgh"));
  // The position is at the end, so a count of -1, meaning the rest of the stream, copies nothing
  // but still leaves a chunk.
  source.Seek(8);
  PChunkItem empty = f.h.WriteStream("STRM", source, -1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(f.h.GetSize("STRM"), 0u);
  TMemoryStream out;
  EXPECT_EQ(f.h.ReadStream("STRM", out, 0), 0);
  // A missing value gives -1, which keeps it apart from an empty one, which gives 0.
  EXPECT_EQ(f.h.ReadStream("MISS", out, 0), -1);
  // Copying starts at the current position: from 2, six of the eight bytes remain. A count of 0 in
  // ReadStream then asks for the whole value.
  source.Seek(2);
  f.h.WriteStream("STRM", source, -1);
  EXPECT_EQ(f.h.ReadStream("STRM", out, 0), 6);
  EXPECT_EQ(out.Data(), "cdefgh");
  // A request beyond the value ends at the value, not in the chunks behind it.
  f.h.WriteDWORD("NEXT", 0x41414141);
  TMemoryStream clamped;
  EXPECT_EQ(f.h.ReadStream("STRM", clamped, 100), 6);
  EXPECT_EQ(clamped.Data(), "cdefgh");
  source.Seek(0);
  f.h.WriteStream("STRM", source, 3);
  TMemoryStream part;
  EXPECT_EQ(f.h.ReadStream("STRM", part, 2), 2);
  EXPECT_EQ(part.Data(), "ab");
}

TEST(IFFHelper, ReadsTheFirstLanguagePresent) {
  // Builds a text chunk whose ID is the language number, low byte first, followed by two zero
  // bytes: 1031 is 0x0407 and gives 07 04 00 00. Each character is widened with a zero byte, which
  // is right for ASCII text only.
  auto lang = [](uint16_t id, const char* text) {
    QByteArray chunkId(4, 0);
    chunkId[0] = static_cast<char>(id & 0xFF);
    chunkId[1] = static_cast<char>(id >> 8);
    QByteArray utf16;
    for (const char* p = text; *p; ++p) utf16 += QByteArray(1, *p) + QByteArray(1, 0);
    return Data(chunkId.constData(), utf16);
  };
  HelperFile f(Std("RIFF", "TEST", {Std("RIFF", "TITL", {lang(1031, "Titel"), lang(1033, "Title")})}));
  // The order of the list is the order of preference. With 1036 missing, the first list falls
  // through to 1033; the second takes 1031 although 1033 is there too.
  const uint16_t fr_en[] = {1036, 1033};
  const uint16_t de_en[] = {1031, 1033};
  const uint16_t fr[] = {1036};
  EXPECT_EQ(f.h.ReadWS("TITL", fr_en, "def"), "Title");
  EXPECT_EQ(f.h.ReadWS("TITL", de_en, "def"), "Titel");
  EXPECT_EQ(f.h.ReadWS("TITL", fr, "def"), "def");
  EXPECT_EQ(f.h.ReadWS("TITL", {}, "def"), "def");
  EXPECT_EQ(f.h.ReadWS("NONE", de_en, "def"), "def");
  TMemoryStream out;
  // The stream gets the raw UTF-16 bytes, two for each of the five letters.
  EXPECT_EQ(f.h.ReadStream("TITL", fr_en, out, 0), 10);
  EXPECT_EQ(f.h.ReadStream("TITL", fr, out, 0), -1);
}

TEST(IFFHelper, ReadsOddTextsAsWholeCodeUnits) {
  // Five bytes hold two whole code units; the odd last byte is dropped.
  HelperFile f(Std("RIFF", "TEST", {Data("ODD ", QByteArray("a\0b\0c", 5))}));
  EXPECT_EQ(f.h.ReadWS("ODD ", {}), "ab");
}

TEST(IFFHelper, ReadsIsoTimeStampsAsUtcSeconds) {
  HelperFile f(Std("RIFF", "TEST",
                   {Data("TIM1", "1970-01-01T00:00:10Z"), Data("TIM2", "1970-01-01T01:00:10+01:00"),
                    Data("TIM3", "1970-01-01T00:01:00"), Data("BAD ", "yesterday"), Header("EMPT", 0)}));
  EXPECT_EQ(f.h.ReadTimeStamp("TIM1", -1), 10);
  // 01:00:10 at an offset of +01:00 is 00:00:10 in UTC, hence 10. A time without a zone is taken
  // as UTC.
  EXPECT_EQ(f.h.ReadTimeStamp("TIM2", -1), 10);
  EXPECT_EQ(f.h.ReadTimeStamp("TIM3", -1), 60);
  EXPECT_EQ(f.h.ReadTimeStamp("EMPT", -1), -1);
  EXPECT_EQ(f.h.ReadTimeStamp("MISS", -1), -1);
  // An empty or missing value falls back to the default, but text that is no time stamp throws.
  EXPECT_THROW(f.h.ReadTimeStamp("BAD ", -1), EConvertError);
}

TEST(IFFHelper, ClassFormsMatchTheInstanceForms) {
  HelperFile f;
  // The static forms take the stream and the form as arguments and reach the same chunks as the
  // bound helper: 513 is 0x0201, stored as 01 02.
  TIFFHelper::WriteWord(f.iff.get(), f.Path("RIFF.TEST0"), "WORD", 513);
  EXPECT_EQ(TIFFHelper::ReadWord(f.iff.get(), f.Path("RIFF.TEST0"), "WORD", 0), 513);
  EXPECT_EQ(f.Bytes("WORD"), QByteArray("\x01\x02", 2));
}

TEST(IFFIdentifiers, KeepCaseAndPadding) {
  EXPECT_EQ(QByteArray(iffid::NUM.c, 4), "NUM ");
  EXPECT_EQ(QByteArray(iffid::OUTn.c, 4), "OUT#");
  EXPECT_TRUE(iffid::Empty.IsEmpty());
  // The table is read in pairs of chunk ID and form kind, so an even entry is an ID and the odd
  // one after it its kind.
  EXPECT_EQ(QByteArray(iffid::FileKinds[16].c, 4), "fmt ");
  EXPECT_TRUE(iffid::FileKinds[17].IsEmpty());
  HelperFile f(
      Std("RIFF", "TEST",
          {Data("fmt ", "lo"), Data("FMT ", "HI"), Data("data", "ld"), Data("DATA", "UD"), Std("RIFF", "fmt ")}));
  EXPECT_EQ(f.h.ReadAnsiString(iffid::fmt, {}), "lo");
  EXPECT_EQ(f.h.ReadAnsiString(iffid::FMT, {}), "HI");
  EXPECT_EQ(f.h.ReadAnsiString(iffid::data, {}), "ld");
  EXPECT_EQ(f.h.ReadAnsiString(iffid::DATA, {}), "UD");
  // The file-kind pair ("fmt ", empty) matches the data chunk, not a standard chunk typed "fmt ".
  EXPECT_EQ(f.iff->FindStdChunkIn(f.Path("RIFF.TEST0"), iffid::FileKinds, 1), f.Path("RIFF.TEST0\\fmt 0"));
}

}  // namespace
