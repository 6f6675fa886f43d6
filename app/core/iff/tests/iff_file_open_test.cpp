/*
 * Checks how chunk files are probed, opened, deciphered and saved, and how checksums are computed
 * over buffers, streams and headed settings files. Most file tests write bytes into a temporary
 * folder and then go through ReadIFFFileKind for the kind, OpenIFFFileStream for the raw stream or
 * OpenIFFFile for the parsed tree. Enciphered files are built by putting an enciphered plain file
 * inside an outer ENCR form; the shared key list decides whether a caller sees the inner form or
 * the outer one. The last tests need no files and work on mode values and memory streams.
 */
#include "core/iff/iff_file_open.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "core/iff/enciphered_iff.h"
#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_ids.h"
#include "core/iff/kx_crc.h"
#include "core/iff/kxs_header.h"
#include "core/iff/tests/chunk_bytes.h"
#include "core/routines/tests/file_size_limit.h"

namespace {

using namespace chunktest;

// The result is 74 bytes long: 12 for the outer header and kind, 14 for NAME and 48 for VALU. That
// is no multiple of eight, so enciphering it also covers a short last block.
QByteArray PlainFile(const char* kind = "TEST") {
  return Std("RIFF", kind, {Data("NAME", "hello!"), Data("VALU", QByteArray(40, 'x'))});
}

// The body is exactly as long as the plain file, so the sizes stated inside still fit after
// deciphering.
QByteArray Enciphered(const QByteArray& key, const QByteArray& plain) {
  TChunkFileCipher cipher;
  cipher.InitKey(key);
  QByteArray body(plain.size(), '\0');
  cipher.EncodeBuffer(plain.constData(), body.data(), plain.size());
  return body;
}

// An "ENCR" file: a leading chunk that is stepped over (by its stated size: enciphered files
// are read without pad bytes), then the enciphered body.
QByteArray EncrFile(const QByteArray& body, const QByteArray& before = Data("INFO", "abcd")) {
  return Std("RIFF", "ENCR", {before, Data("DATA", body)});
}

class IFFFileOpen : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseCipherKeyList(); }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    // The QFile closes when the function returns, which flushes the bytes before a test opens the
    // path.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  // The root stands above the file's chunks, so its pDeeper is the outermost form. The pointer is
  // not tested here: call this only for a file that holds a form.
  static TFourChars FormType(const ComPtr<TIFFStream>& iff) { return iff->Root()->pDeeper->sTypeID; }
  QTemporaryDir dir_;
};

TEST_F(IFFFileOpen, ProbesAndOpensPlainChunkFiles) {
  const QString path = Write("a.kxs", PlainFile());
  TFourChars kind;
  ASSERT_TRUE(ReadIFFFileKind(path, kind));
  EXPECT_EQ(kind, TFourChars("TEST"));
  EXPECT_TRUE(IsIFFFileOfKind(path, {"DESK", "TEST"}));
  // Kinds are compared with their case, and an empty list matches nothing.
  EXPECT_FALSE(IsIFFFileOfKind(path, {"test"}));
  EXPECT_FALSE(IsIFFFileOfKind(path, {}));
  ComPtr<TIFFStream> iff = OpenIFFFile(path);
  ASSERT_TRUE(iff);
  EXPECT_EQ(FormType(iff), TFourChars("TEST"));
  EXPECT_FALSE(iff->FinalizingAllowed());
  EXPECT_NE(dynamic_cast<TKxFileStream*>(iff->Stream()), nullptr);
  EXPECT_TRUE(OpenIFFFile(path, fmOpenReadWrite)->FinalizingAllowed());
  // Finalizing depends on the share part of the mode too: denying others write access turns it
  // off, even for read-write.
  EXPECT_FALSE(OpenIFFFile(path, fmOpenReadWrite | fmShareDenyWrite)->FinalizingAllowed());
}

TEST_F(IFFFileOpen, OtherFilesAreNoChunkFiles) {
  // FORM, LIST and CAT are standard chunk IDs, but only RIFF is accepted as the outer chunk here.
  // The fourth entry has 11 bytes, one short of the 12 that ID, size and kind take.
  const QByteArray others[] = {Std("FORM", "TEST"), Std("LIST", "TEST"),
                               Std("CAT ", "TEST"), QByteArray("RIFF\x04\0\0\0TES", 11),
                               QByteArray(),        QByteArray(300, '\x5A')};
  int n = 0;
  for (const QByteArray& bytes : others) {
    const QString path = Write(QStringLiteral("o%1").arg(n++), bytes);
    TFourChars kind;
    EXPECT_FALSE(ReadIFFFileKind(path, kind)) << n;
    EXPECT_EQ(OpenIFFFileStream(path, fmOpenRead), nullptr) << n;
    EXPECT_FALSE(OpenIFFFile(path)) << n;
  }
  TFourChars kind;
  EXPECT_FALSE(ReadIFFFileKind(dir_.filePath("missing"), kind));
  EXPECT_FALSE(OpenIFFFile(dir_.filePath("missing")));
  EXPECT_FALSE(OpenIFFFileInMemory(dir_.filePath("missing"), nullptr, nullptr));
}

TEST_F(IFFFileOpen, CreateOpensShortFilesAsNewChunkFiles) {
  const QString path = Write("short", QByteArray(11, 'R'));
  std::unique_ptr<TStream> stream = OpenIFFFileStream(path, fmCreate);
  // The 11 old bytes are no chunk file, yet fmCreate gives an empty stream, where fmOpenRead gives
  // null for such a file.
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Size(), 0);
  stream.reset();
  ComPtr<TIFFStream> iff = OpenIFFFile(dir_.filePath("new"), fmCreate);
  ASSERT_TRUE(iff);
  EXPECT_TRUE(iff->FinalizingAllowed());
}

// Saving with fmCreate replaces the file only once the new one is complete; a save that fails
// or is abandoned by an exception keeps the old file and leaves nothing else in the folder.
TEST_F(IFFFileOpen, CreateReplacesTheFileOnlyWhenTheSaveIsComplete) {
  const QByteArray old = PlainFile("OLD ");
  const QString path = Write("saved.kxs", old);
  // Hidden files are listed too, so a leftover temporary file with a leading dot would be noticed.
  const auto folder = [&] { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); };
  const auto contents = [&] {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file fails the comparison with the
    // old bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const auto save = [&](uint32_t valueSize) {
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmCreate);
    const PChunkItem form = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, TFourChars("NEW "));
    const QByteArray value(valueSize, 'v');
    iff->WriteChunkIn(form, TFourChars("VALU"), value.constData(), valueSize, true);
    // The tree is still held at this point and is released when the lambda returns, so the new
    // contents may be expected only after save has come back.
    EXPECT_EQ(contents(), old);  // untouched while the new file is written
  };
  {
    // A value of 20000 bytes cannot fit under a limit of 10000, so this save must fail. The limit
    // lives in its own block so that the later saves run without it.
    FileSizeLimit limit(10000);
    EXPECT_THROW(save(20000), EWriteError);
  }
  EXPECT_EQ(contents(), old);
  try {
    ComPtr<TIFFStream> iff = OpenIFFFile(path, fmCreate);
    iff->AddStdChunkIn(iff->Root(), iffid::RIFF, TFourChars("NEW "));
    // Thrown while the tree is alive, so unwinding releases a new file that has a form but no
    // value; that release must not count as a finished save.
    throw EIFFError(QStringLiteral("the saver gave up"));
  } catch (const EIFFError&) {
  }
  EXPECT_EQ(contents(), old);
  EXPECT_EQ(folder(), QStringList{"saved.kxs"});

  save(3);
  EXPECT_EQ(contents(), Std("RIFF", "NEW ", {Data("VALU", "vvv")}));
  EXPECT_EQ(folder(), QStringList{"saved.kxs"});
}

TEST_F(IFFFileOpen, EncipheredFilesWithoutAKnownKeyOpenAsWhatTheyAre) {
  const QString withBody = Write("e1", EncrFile(Enciphered("key", PlainFile())));
  const QString shortBody = Write("e2", EncrFile(QByteArray(16, 'z')));  // exactly the last 16 bytes
  const QString noBody = Write("e3", Std("RIFF", "ENCR", {Data("INFO", "abcd")}));
  struct {
    QString path;
    bool probe;
  } cases[] = {{withBody, false}, {shortBody, true}, {noBody, true}};
  // An empty key list and a list without the fitting key must give the same answers.
  for (const QStringList& keys : {QStringList(), QStringList{"wrong"}}) {
    SetCipherKeyList(keys);
    for (const auto& c : cases) {
      TFourChars kind;
      // The probe returns false for a body that no key opens, but still sets the kind to ENCR. The
      // return value and the kind therefore say different things and are checked apart.
      EXPECT_EQ(ReadIFFFileKind(c.path, kind), c.probe) << c.path.toStdString();
      EXPECT_EQ(kind, iffid::ENCR);
      ComPtr<TIFFStream> iff = OpenIFFFile(c.path);
      ASSERT_TRUE(iff);
      EXPECT_EQ(FormType(iff), iffid::ENCR);
    }
  }
  // Even with a key in the list, the 16 bytes of filler give the outer kind, not a failure.
  SetCipherKeyList({"key"});
  TFourChars kind;
  EXPECT_TRUE(ReadIFFFileKind(shortBody, kind));
  EXPECT_EQ(kind, iffid::ENCR);
}

TEST_F(IFFFileOpen, DeciphersWithTheFirstMatchingKey) {
  const QByteArray plain = PlainFile("DESK");
  // The fitting key stands between two others, so the search has to go past one that fails.
  const QString path = Write("e", EncrFile(Enciphered("second", plain), Data("PAD ", QByteArray(6, 'p'))));
  SetCipherKeyList({"first", "second", "third"});
  TFourChars kind;
  ASSERT_TRUE(ReadIFFFileKind(path, kind));
  EXPECT_EQ(kind, TFourChars("DESK"));
  EXPECT_TRUE(IsIFFFileOfKind(path, {"DESK"}));
  std::unique_ptr<TStream> stream = OpenIFFFileStream(path, fmOpenRead);
  // A deciphered file comes as a memory stream over the plain bytes. The static_cast below relies
  // on this check having passed.
  ASSERT_NE(dynamic_cast<TMemoryStream*>(stream.get()), nullptr);
  EXPECT_EQ(static_cast<TMemoryStream*>(stream.get())->Data(), plain);
  ComPtr<TIFFStream> iff = OpenIFFFile(path, fmOpenReadWrite);
  ASSERT_TRUE(iff);
  // Read-write was asked for, but the tree lies over the deciphered copy and not over the file, so
  // finalizing stays off.
  EXPECT_FALSE(iff->FinalizingAllowed());
  char name[6];
  ASSERT_TRUE(iff->ReadChunkFrom(iff->Root()->pDeeper, "NAME", name, 6));
  EXPECT_EQ(QByteArray(name, 6), QByteArray("hello!"));
}

TEST_F(IFFFileOpen, DamagedEncipheredFilesGiveNoStream) {
  SetCipherKeyList({"key"});
  const QByteArray body = Enciphered("key", PlainFile());
  // The body's stated size runs past the end of the file.
  QByteArray truncated = EncrFile(body);
  // The cut takes 20 of the body's 74 bytes, so the chunk headers stay whole and only the stated
  // size is wrong.
  truncated.chop(20);
  const QString cut = Write("cut", truncated);
  EXPECT_EQ(OpenIFFFileStream(cut, fmOpenRead), nullptr);
  EXPECT_FALSE(OpenIFFFile(cut));
  QByteArray huge = EncrFile(body);
  // The size field follows the four bytes of the ID. A size this close to the 32-bit limit wraps
  // when an offset is added in 32 bits: 0xFFFFFFF0 + 16 gives 0.
  huge.replace(huge.indexOf("DATA") + 4, 4, Le32(0xFFFFFFF0u));
  EXPECT_EQ(OpenIFFFileStream(Write("huge", huge), fmOpenRead), nullptr);
  // A good start but a damaged chunk tree behind it: the reader's own error.
  QByteArray damaged = PlainFile();
  damaged.replace(4, 4, Le32(5000));  // the outer chunk claims more than there is
  EXPECT_THROW(OpenIFFFile(Write("damaged", EncrFile(Enciphered("key", damaged)))), EFCreateError);
  // Random bytes after the header, and stated chunk sizes that point anywhere.
  QByteArray noise = Std("RIFF", "ENCR");
  // The formula gives the same bytes on every run, starting 13, 151, 38, so a failure can be
  // repeated.
  for (int i = 0; i < 400; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
  const QString noisy = Write("noise", noise);
  TFourChars kind;
  EXPECT_NO_THROW(ReadIFFFileKind(noisy, kind));
  EXPECT_NO_THROW(OpenIFFFileStream(noisy, fmOpenRead));
}

// Every single-byte change and every truncation of an enciphered file gives an answer or the
// reader's own error, never a crash.
TEST_F(IFFFileOpen, SurvivesDamageAnywhereInAnEncipheredFile) {
  SetCipherKeyList({"key"});
  const QByteArray good = EncrFile(Enciphered("key", PlainFile()));
  const auto tryAll = [&](const QByteArray& bytes) {
    const QString path = Write("damaged", bytes);
    TFourChars kind;
    // The probe stands outside the try block: it may answer false, but an exception from it fails
    // the test.
    ReadIFFFileKind(path, kind);
    try {
      OpenIFFFile(path, fmOpenRead);
    } catch (const EStreamError&) {
    } catch (const EIFFError&) {
    }
  };
  for (int i = 0; i < good.size(); ++i) {
    QByteArray changed = good;
    // XOR with a nonzero value changes the byte whatever it held before.
    changed[i] = static_cast<char>(changed[i] ^ 0xA5);
    tryAll(changed);
    tryAll(good.left(i));
  }
}

TEST_F(IFFFileOpen, InMemoryOpeningNeitherChecksNorDeciphers) {
  int opened = 0;
  ComPtr<TIFFStream> iff = OpenIFFFileInMemory(Write("m", PlainFile()), nullptr, [&](TIFFStream*) { ++opened; });
  ASSERT_TRUE(iff);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(iff->FinalizingAllowed());
  // The header claims 900 bytes where 14 follow. This way of opening answers such a tree with
  // null, where OpenIFFFile throws EFCreateError.
  EXPECT_FALSE(OpenIFFFileInMemory(Write("bad", Header("RIFF", 900) + "TEST" + Data("NAME", "ab")), nullptr, nullptr));
}

TEST(FileModes, WritingNeedsWriteAccessWithoutDenyWrite) {
  const std::pair<uint16_t, bool> cases[] = {
      {fmCreate, true},
      {fmOpenRead, false},
      {fmOpenWrite, true},
      {fmOpenReadWrite, true},
      {fmOpenReadWrite | fmShareDenyWrite, false},
      {fmOpenRead | fmShareDenyWrite, false},
      {3, false},
  };
  for (const auto& [mode, writes] : cases) EXPECT_EQ(FileModeAllowsWriting(mode), writes) << mode;
}

TEST(KxCRC, ComputesCRC32MPEG2) {
  EXPECT_EQ(UpdateCRC32(0xFFFFFFFFu, "123456789", 9, 1), 0x0376E6E7u);
  // Nine bytes push 72 bits through a 32-bit value, so nothing of the start value is left. The
  // first call is then repeated to show that the polynomial used in between leaves no trace.
  EXPECT_EQ(UpdateCRC32(0xFFFFFFFFu, "123456789", 9, 0), 0u);  // the zero polynomial only shifts
  EXPECT_EQ(UpdateCRC32(0xFFFFFFFFu, "123456789", 9, 1), 0x0376E6E7u);
  // 70000 bytes are more than 64 KiB, so a stream read in blocks of up to that size needs several,
  // and the CRC must carry over from one to the next.
  QByteArray big(70000, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 13);
  TMemoryStream s(big);
  EXPECT_EQ(StreamCRC32(0xFFFFFFFFu, s, big.size(), 1), UpdateCRC32(0xFFFFFFFFu, big.constData(), big.size(), 1));
}

TEST(KXSFile, ChecksHeaderAndCRC) {
  TKXSHeader header;
  InitKXSHeader(header);
  QByteArray file(reinterpret_cast<const char*>(&header), sizeof header);
  // The first four bytes are left out because they hold the CRC; the identifying text fills
  // offsets 4 to 27.
  EXPECT_EQ(file.mid(4, 24), QByteArray("Korvex engineering \0KXS\0", 24));
  file += QByteArray("settings follow");
  TMemoryStream stream(file);
  // The CRC is taken before it is stored in the first four bytes, and the unchanged file must
  // still pass, so the stored value may not influence the result.
  const uint32_t crc = KXSFileCRC(stream);
  file.replace(0, 4, Le32(crc));
  // Offset -1 leaves the file as it is. Offsets 4 and 27 flip a bit in the first and last byte of
  // the identifying text, and 28 is the first byte behind it. An offset at or past the end appends
  // a byte instead.
  const struct {
    int offset;
    int32_t result;
  } cases[] = {{-1, kxsValid}, {28, kxsBadCRC}, {600, kxsBadCRC}, {4, kxsNoHeader}, {27, kxsNoHeader}};
  for (const auto& c : cases) {
    QByteArray changed = file;
    if (c.offset >= 0 && c.offset < changed.size()) changed[c.offset] = static_cast<char>(changed[c.offset] ^ 1);
    if (c.offset >= changed.size()) changed += 'x';
    TMemoryStream s(changed);
    // The check must neither start from the current position nor move it, so the stream is put at
    // an arbitrary place first.
    s.Seek(17);
    EXPECT_EQ(CheckKXSFile(s), c.result) << c.offset;
    EXPECT_EQ(s.Position(), 17);
  }
}

}  // namespace
