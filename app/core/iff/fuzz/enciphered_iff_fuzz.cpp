// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an enciphered chunk file. The input carries its body in plain text: the
// bytes after the first "DATA" chunk header are enciphered under the one configured key before
// the file is opened, so the fuzzer reaches the deciphered chunk tree as well as the scan of the
// outer chunks. Also checks that deciphering undoes enciphering however the stream is cut into
// whole blocks.

#include "core/iff/chunk_dump.h"
#include "core/iff/enciphered_iff.h"
#include "core/iff/iff_file_open.h"
#include "fuzz_scratch_file.h"
#include "fuzz_tolerate.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray kKey = "fuzz key";
constexpr qsizetype kFileHeader = 12, kChunkHeader = 8;

// Enciphers in pieces of whole blocks, cut where the input's first byte says, and deciphers at once.
void CheckRoundTrip(const QByteArray& plain) {
  const qsizetype cut = plain.isEmpty() ? 0
                                        : uint8_t(plain[0]) % (plain.size() / TChunkFileCipher::kBlockSize + 1) *
                                              TChunkFileCipher::kBlockSize;
  QByteArray coded(plain.size(), '\0');
  TChunkFileCipher cipher;
  cipher.InitKey(kKey);
  cipher.EncodeBuffer(plain.constData(), coded.data(), cut);
  cipher.EncodeBuffer(plain.constData() + cut, coded.data() + cut, plain.size() - cut);
  QByteArray back(plain.size(), '\0');
  cipher.InitKey(kKey);
  cipher.DecodeBuffer(coded.constData(), back.data(), coded.size());
  if (back != plain) __builtin_trap();
}

QByteArray EncipherBody(QByteArray file) {
  const qsizetype data = file.indexOf("DATA", kFileHeader);
  if (data < 0 || data + kChunkHeader >= file.size()) return file;
  char* body = file.data() + data + kChunkHeader;
  const qsizetype length = file.size() - data - kChunkHeader;
  TChunkFileCipher cipher;
  cipher.InitKey(kKey);
  cipher.EncodeBuffer(body, body, length);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keyed = (SetCipherKeyList({QString::fromLatin1(kKey)}), true);
  (void)keyed;
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  CheckRoundTrip(input);

  const QByteArray file = EncipherBody(input);
  const QString path = ScratchFile(QStringLiteral("input.kxs"), file.constData(), size_t(file.size()));
  Tolerate([&] {
    TFourChars kind;
    ReadIFFFileKind(path, kind);
  });
  Tolerate([&] {
    if (ComPtr<TIFFStream> iff = OpenIFFFile(path)) DumpChunkTree(*iff);
  });
  return 0;
}
