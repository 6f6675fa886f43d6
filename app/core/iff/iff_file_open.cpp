#include "core/iff/iff_file_open.h"

#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cstring>
#include <vector>

#include "core/iff/enciphered_iff.h"
#include "core/iff/iff_ids.h"
#include "core/routines/file_save_stream.h"

namespace {

constexpr int64_t kHeaderSize = 12;
// Bytes of the enciphered body tried with each key: "RIFF", size, form type and 4 more.
constexpr int64_t kProbeSize = 16;
constexpr int64_t kDecodeBlock = 65536;

TFileStream::Mode PlatformMode(uint16_t mode) {
  if (mode == fmCreate) return TFileStream::Mode::Create;
  return (mode & 3) == fmOpenRead ? TFileStream::Mode::Read : TFileStream::Mode::ReadWrite;
}

struct EncipheredBody {
  bool tried = false;  // a "DATA" chunk with more than 16 bytes after its header was tried
  QString key;         // empty when no key deciphers it
  int64_t dataPosition = 0;
  uint32_t dataSize = 0;
  std::array<uint8_t, kProbeSize> head{};  // the deciphered first bytes
};

// Steps over the top-level chunks after the file header up to the first "DATA" chunk and tries
// the keys on its first bytes. Chunks are stepped over by their stored size, without pad bytes.
EncipheredBody ScanEncipheredFile(TStream& file) {
  EncipheredBody body;
  const int64_t size = file.Size();
  while (file.Position() < size - 8) {
    uint8_t header[8];
    if (file.Read(header, 8) != 8) break;
    const uint32_t dataSize = qFromLittleEndian<uint32_t>(header + 4);
    if (TFourChars::FromBytes(reinterpret_cast<const char*>(header)) == iffid::DATA) {
      if (file.Position() < size - kProbeSize) {
        std::array<uint8_t, kProbeSize> raw;
        body.dataPosition = file.Position();
        if (file.Read(raw.data(), kProbeSize) != kProbeSize) break;
        body.tried = true;
        body.dataSize = dataSize;
        body.key = FindCipherKey(raw.data(), body.head.data(), kProbeSize, "RIFF", 4);
      }
      break;
    }
    file.Seek(file.Position() + dataSize);
  }
  return body;
}

std::unique_ptr<TMemoryStream> Decipher(TStream& file, const EncipheredBody& body) {
  // A body that claims more bytes than the file holds is damaged; nothing is allocated for it.
  if (body.dataPosition + int64_t{body.dataSize} > file.Size())
    throw EReadError(QStringLiteral("The enciphered data end before their stated size."));
  auto memory = std::make_unique<TMemoryStream>();
  memory->SetSize(body.dataSize);
  TChunkFileCipher cipher;
  cipher.InitKey(CipherKeyBytes(body.key));
  file.Seek(body.dataPosition);
  std::vector<uint8_t> buffer(std::min<int64_t>(kDecodeBlock, body.dataSize));
  for (int64_t left = body.dataSize; left > 0;) {
    const int64_t n = std::min<int64_t>(left, buffer.size());
    file.ReadBuffer(buffer.data(), n);
    cipher.DecodeBuffer(buffer.data(), buffer.data(), n);
    memory->WriteBuffer(buffer.data(), n);
    left -= n;
  }
  memory->Seek(0);
  return memory;
}

bool IsRiff(const uint8_t* header) {
  return TFourChars::FromBytes(reinterpret_cast<const char*>(header)) == iffid::RIFF;
}

ComPtr<TIFFStream> OpenOver(std::unique_ptr<TStream> stream, TIFFStreamNotify onNewRoot, TIFFStreamNotify onRootOpened,
                            bool finalizingAllowed) {
  if (!stream) return nullptr;
  // The reader owns the stream from here, also when its constructor fails.
  return NewObject<TIFFStream>(stream.release(), std::move(onNewRoot), std::move(onRootOpened), true,
                               finalizingAllowed);
}

}  // namespace

TKxFileStream::TKxFileStream(const QString& FileName, uint16_t Mode)
    : TFileStream(FileName, PlatformMode(Mode)), FFileName(FileName) {}

bool FileModeAllowsWriting(uint16_t Mode) {
  if (Mode == fmCreate) return true;
  const uint16_t access = Mode & 3;
  return (access == fmOpenWrite || access == fmOpenReadWrite) && (Mode & fmShareDenyWrite) == 0;
}

bool ReadIFFFileKind(const QString& FileName, TFourChars& Kind) {
  if (!QFileInfo(FileName).isFile()) return false;
  TKxFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  uint8_t header[kHeaderSize];
  if (file.Size() < kHeaderSize || file.Read(header, kHeaderSize) != kHeaderSize || !IsRiff(header)) return false;
  Kind = TFourChars::FromBytes(reinterpret_cast<const char*>(header + 8));
  if (!(Kind == iffid::ENCR)) return true;
  const EncipheredBody body = ScanEncipheredFile(file);
  if (!body.tried) return true;
  if (body.key.isEmpty()) return false;
  Kind = TFourChars::FromBytes(reinterpret_cast<const char*>(body.head.data() + 8));
  return true;
}

bool IsIFFFileOfKind(const QString& FileName, const TChunkIDArray& Kinds) {
  if (Kinds.isEmpty()) return false;
  TFourChars kind;
  return ReadIFFFileKind(FileName, kind) && Kinds.contains(kind);
}

std::unique_ptr<TStream> OpenIFFFileStream(const QString& FileName, uint16_t Mode) {
  // The whole file is written anew: the old one stays until the new one is complete.
  if (Mode == fmCreate) return std::make_unique<TFileSaveStream>(FileName, TFileSaveStream::OnDrop::Commit);
  if (!QFileInfo(FileName).isFile()) return nullptr;
  auto file = std::make_unique<TKxFileStream>(FileName, Mode);
  try {
    if (file->Size() < kHeaderSize) return nullptr;
    uint8_t header[kHeaderSize];
    file->ReadBuffer(header, kHeaderSize);
    if (!IsRiff(header)) return nullptr;
    if (TFourChars::FromBytes(reinterpret_cast<const char*>(header + 8)) == iffid::ENCR) {
      const EncipheredBody body = ScanEncipheredFile(*file);
      if (body.tried && !body.key.isEmpty()) return Decipher(*file, body);
    }
    file->Seek(0);
    return file;
  } catch (...) {
    return nullptr;
  }
}

ComPtr<TIFFStream> OpenIFFFile(const QString& FileName, uint16_t Mode) {
  return OpenIFFFile(FileName, nullptr, nullptr, Mode);
}

ComPtr<TIFFStream> OpenIFFFile(const QString& FileName, TIFFStreamNotify OnNewRoot, TIFFStreamNotify OnRootOpened,
                               uint16_t Mode) {
  std::unique_ptr<TStream> stream = OpenIFFFileStream(FileName, Mode);
  const bool deciphered = dynamic_cast<TMemoryStream*>(stream.get()) != nullptr;
  return OpenOver(std::move(stream), std::move(OnNewRoot), std::move(OnRootOpened),
                  FileModeAllowsWriting(Mode) && !deciphered);
}

ComPtr<TIFFStream> OpenIFFFileInMemory(const QString& FileName, TIFFStreamNotify OnNewRoot,
                                       TIFFStreamNotify OnRootOpened) {
  try {
    return OpenOver(TMemoryStream::LoadFromFile(FileName), std::move(OnNewRoot), std::move(OnRootOpened), false);
  } catch (...) {
    return nullptr;
  }
}
