/*
 * Reads the descriptive texts, picture bytes, display order and sort direction out of chunk files.
 * Templates and folder description files take the same path: DescriptionRoot opens the file and
 * gives its first top-level chunk, and the multi-language readers look up values below it. The
 * description constructor raises when that chunk is missing, and the two Read...Info functions
 * turn this into null. The order and sort readers open the folder's file anew on each call and
 * fall back to an empty list or false.
 */
#include "sinks/templates/set_file_info.h"

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_file_open.h"
#include "core/resources/file_system_routines.h"
#include "core/iff/iff_interfaces.h"
#include "core/iff/iff_routines.h"
#include "core/iff/iff_value_codecs.h"
#include "core/resources/kx_strings.h"

#include <QFileInfo>

const QString DirectoryInfoFileName = QStringLiteral("KXDirInfo.kxi");

namespace {

// The chunk ID of a language is its number with the low byte first, padded with two zero bytes:
// 0x0409 becomes the bytes 09 04 00 00.
TFourChars LanguageID(uint16_t language) {
  const char bytes[4] = {static_cast<char>(language & 0xFF), static_cast<char>(language >> 8), 0, 0};
  return TFourChars::FromBytes(bytes);
}

// Larger files are read from disk instead of wholly into memory. The size only chooses how the
// same bytes are read, so the file's own size serves: FileSizeByName would list the whole folder
// for every template of it.
ComPtr<TIFFStream> OpenChunkFile(const QString& wsFilename, const QFileInfo& info, bool bAlwaysInMemory) {
  constexpr int64_t kInMemoryLimit = 10 * 1024 * 1024;
  // The limit itself still counts as small: a file of 10485760 bytes is loaded into memory, one
  // byte more is read from disk.
  if (!bAlwaysInMemory && info.size() > kInMemoryLimit) return OpenIFFFile(wsFilename, nullptr, nullptr);
  return OpenIFFFileInMemory(wsFilename, nullptr, nullptr);
}

// The first top-level chunk of a chunk file; null when there is none.
ComPtr<IIFFNode> DescriptionRoot(const QString& wsFilename, bool bAlwaysInMemory) {
  const QFileInfo info(wsFilename);  // one look at the file for its kind and size
  if (!info.isFile()) return nullptr;
  ComPtr<TIFFStream> iff = OpenChunkFile(wsFilename, info, bAlwaysInMemory);
  return iff ? IFFRootNode(iff.get()) : nullptr;
}

QString DirectoryInfoPath(const QString& wsPath) { return EnsureTrailingBackslash(wsPath) + DirectoryInfoFileName; }

// A chunk that is found but cannot be read gives an empty text, not the caller's default.
QString AttributeText(IIFFAttribute* AAttribute) {
  QByteArray raw;
  if (!AAttribute->TryReadAnsiString(raw)) return {};
  return iffcodec::Wide::Decode(raw);
}

}  // namespace

ComPtr<TIFFStream> OpenTemplateFile(const QString& wsFilename, bool bAlwaysInMemory) {
  return OpenChunkFile(wsFilename, QFileInfo(wsFilename), bAlwaysInMemory);
}

SetFileRoutines::TKXFileInfo::TKXFileInfo(const QString& wsFilename) : FFilename(wsFilename) {
  ComPtr<IIFFNode> root = DescriptionRoot(wsFilename, false);
  if (!root) throw EIFFError(QStringLiteral("Invalid or missing root node."));
  FTitle = ReadMultiLanguageText(root.get(), "TITL", {});
  FDescription = ReadMultiLanguageText(root.get(), "DESC", {});
  // The title must be read before this, because it stands in for a missing label.
  FLabel = ReadMultiLanguageText(root.get(), "LABL", FTitle);
  FURL = ReadMultiLanguageText(root.get(), "URL ", {});
  FPNG = ReadMultiLanguageBytes(root.get(), "PNG ");
}

const QImage& SetFileRoutines::TKXFileInfo::GetImage() const {
  if (!FImageDecoded) {
    // Set before decoding, so a picture that fails to decode is not tried again and stays a null
    // image. The members are changed in a const method without a lock, so simultaneous first calls
    // on one object must be avoided.
    FImageDecoded = true;
    if (!FPNG.isEmpty()) FImage.loadFromData(FPNG, "PNG");
  }
  return FImage;
}

SetFileRoutines::TKXDirectoryInfo::TKXDirectoryInfo(const QString& wsPath) : TKXFileInfo(DirectoryInfoPath(wsPath)) {}

IKXDirectoryInfo ReadDirectoryInfo(const QString& wsPath) {
  // A folder without the file is an ordinary case and gives null here without an exception being
  // raised and caught.
  if (!QFileInfo(DirectoryInfoPath(wsPath)).isFile()) return nullptr;
  try {
    return std::make_shared<TKXDirectoryInfo>(wsPath);
  } catch (const std::exception&) {
    return nullptr;
  }
}

IKXSetFileInfo ReadSetFileInfo(const QString& wsFilename) {
  try {
    return std::make_shared<TKXSetFileInfo>(wsFilename);
  } catch (const std::exception&) {
    return nullptr;
  }
}

QStringList ReadDirectoryOrder(const QString& wsPath) {
  ComPtr<IIFFNode> root = DescriptionRoot(DirectoryInfoPath(wsPath), true);
  ComPtr<IIFFNode> order;
  if (!root || !root->TryFindNode({"RIFF", "ITOR"}, order)) return {};
  return ReadIFFTextList(order.get());
}

bool ReadDirectorySortDescending(const QString& wsPath) {
  ComPtr<IIFFNode> root = DescriptionRoot(DirectoryInfoPath(wsPath), true);
  uint16_t value = 0;
  return root && root->TryReadAttributeUInt16("NIHL", value) && value != 0;
}

// The first language of LanguageChain that has an entry wins, so the chain's order is the order of
// preference. A container that holds none of these languages does not end the search: the plain
// chunk directly below the node is still tried.
bool ReadMultiLanguageAttribute(IIFFNode* ANode, const char (&AID)[5], ComPtr<IIFFAttribute>& AAttribute) {
  ComPtr<IIFFNode> container;
  if (ANode->TryFindNode({"RIFF", AID}, container))
    for (uint16_t language : LanguageChain)
      if (container->TryFindAttribute({LanguageID(language)}, AAttribute)) return true;
  return ANode->TryFindAttribute({AID}, AAttribute);
}

// ADefault applies just when neither a language entry nor a plain chunk exists.
QString ReadMultiLanguageText(IIFFNode* ANode, const char (&AID)[5], const QString& ADefault) {
  ComPtr<IIFFAttribute> attribute;
  return ReadMultiLanguageAttribute(ANode, AID, attribute) ? AttributeText(attribute.get()) : ADefault;
}

QImage ReadMultiLanguagePNG(IIFFNode* ANode, const char (&AID)[5]) {
  ComPtr<IIFFAttribute> attribute;
  return ReadMultiLanguageAttribute(ANode, AID, attribute) ? ReadPNGFromAttribute(attribute.get()) : QImage();
}

QImage ReadPNGFromAttribute(IIFFAttribute* AAttribute) {
  QByteArray raw;
  QImage image;
  if (AAttribute && AAttribute->TryReadAnsiString(raw)) image.loadFromData(raw, "PNG");
  return image;
}

QByteArray ReadMultiLanguageBytes(IIFFNode* ANode, const char (&AID)[5]) {
  ComPtr<IIFFAttribute> attribute;
  QByteArray raw;
  // A failed read is not reported; callers tell a missing value by the empty array.
  if (ReadMultiLanguageAttribute(ANode, AID, attribute)) attribute->TryReadAnsiString(raw);
  return raw;
}
