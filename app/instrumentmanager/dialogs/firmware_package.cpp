#include "instrumentmanager/dialogs/firmware_package.h"

#include "core/platform/zip_library.h"
#include "core/routines/bounded_json.h"

#include <QList>
#include <QStringView>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <memory>

namespace {

constexpr uint64_t kMaxPackageMembers = 1000;
constexpr uint64_t kMaxManifestSize = 64 * 1024;
// A manifest is two levels deep; a deeper one is no maker's.
constexpr int kMaxManifestDepth = 16;
const char* const kManifestName = "info.json";

[[noreturn]] void FirmwareFails(const char* text) { throw EFirmwareError(QString::fromLatin1(text)); }

// An unsigned 64-bit number of a text in decimal, or in hexadecimal after "0x" or "$"; nothing may
// follow the digits.
uint64_t ManifestTextToUInt64(const std::string& text) {
  const auto invalid = [&] {
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromStdString(text)));
  };
  size_t pos = 0;
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    pos = 2;
  } else if (text.size() > 1 && text[0] == '$') {
    base = 16;
    pos = 1;
  }
  if (pos == text.size()) throw invalid();
  uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = unsigned(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = unsigned(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = unsigned(c - 'A' + 10);
    else
      throw invalid();
    if (value > (UINT64_MAX - digit) / base) throw invalid();
    value = value * base + digit;
  }
  return value;
}

const nlohmann::json& ManifestValue(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw EConvertError(QStringLiteral("Value '%1' not found").arg(QString::fromLatin1(key)));
  return *found;
}

// An identifier given as text or as a JSON number; compared on its low 16 bits.
uint16_t ManifestIdentifier(const nlohmann::json& object, const char* key) {
  const nlohmann::json& value = ManifestValue(object, key);
  if (value.is_string()) return uint16_t(ManifestTextToUInt64(value.get<std::string>()));
  if (value.is_number_unsigned()) return uint16_t(value.get<uint64_t>());
  // An array or object is named by its kind, not printed level by level into the message.
  if (value.is_array()) throw EConvertError(QStringLiteral("An array is not a valid integer value"));
  if (value.is_object()) throw EConvertError(QStringLiteral("An object is not a valid integer value"));
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromStdString(value.dump())));
}

// libzip, opened at the first package read; a library that cannot be loaded fails the read.
const TZipLibrary& Zip() {
  QString error;
  const TZipLibrary* zip = LoadZipLibrary(error);
  if (!zip) throw EFirmwareError(error);
  return *zip;
}

struct TZipCloser {
  void operator()(zip_t* archive) const { Zip().discard(archive); }
};
struct TZipFileCloser {
  void operator()(zip_file_t* file) const { Zip().fclose(file); }
};
using TZipArchive = std::unique_ptr<zip_t, TZipCloser>;

TZipArchive OpenPackageArchive(const QByteArray& bytes) {
  if (bytes.isEmpty()) FirmwareFails("Invalid Archive");
  const TZipLibrary& zip = Zip();
  zip_error_t error;
  zip.error_init(&error);
  zip_source_t* source = zip.source_buffer_create(bytes.constData(), uint64_t(bytes.size()), 0, &error);
  zip_t* archive = source ? zip.open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  zip.error_fini(&error);
  if (!archive) {
    if (source) zip.source_free(source);
    FirmwareFails("Invalid Archive");
  }
  TZipArchive result(archive);
  const zip_int64_t members = zip.get_num_entries(archive, 0);
  if (members < 0 || uint64_t(members) > kMaxPackageMembers) FirmwareFails("Invalid Archive");
  return result;
}

// Reads a member to exactly its declared size; a short read, a longer content or a CRC that
// does not match is failure. The buffer never grows beyond the declared size.
QByteArray ReadPackageMember(zip_t* archive, zip_uint64_t index, uint64_t maxSize, const char* failure) {
  const TZipLibrary& zip = Zip();
  zip_stat_t stat;
  zip.stat_init(&stat);
  if (zip.stat_index(archive, index, 0, &stat) != 0) FirmwareFails(failure);
  const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
  if ((stat.valid & needed) != needed || stat.encryption_method != ZIP_EM_NONE) FirmwareFails(failure);
  if (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) FirmwareFails(failure);
  if (stat.size > maxSize) FirmwareFails(failure);
  std::unique_ptr<zip_file_t, TZipFileCloser> file(zip.fopen_index(archive, index, 0));
  if (!file) FirmwareFails(failure);
  QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
  uint64_t done = 0;
  while (done < stat.size) {
    const zip_int64_t read = zip.fread(file.get(), content.data() + done, stat.size - done);
    if (read <= 0) FirmwareFails(failure);
    done += uint64_t(read);
  }
  // The end of the data is where libzip checks the CRC, and where more data would show.
  char beyond;
  if (zip.fread(file.get(), &beyond, 1) != 0) FirmwareFails(failure);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (uint64_t offset = 0; offset < done;) {
    const uInt chunk = uInt(std::min<uint64_t>(done - offset, 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(content.constData() + offset), chunk);
    offset += chunk;
  }
  if (uint32_t(crc) != stat.crc) FirmwareFails(failure);
  return content;
}

// Nothing is ever extracted, but a name that would reach outside a folder marks a package that
// no maker's tool wrote.
bool IsPlainMemberName(const QString& name) {
  if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0))) return false;
  for (const QStringView part : QStringView(name).split(u'/'))
    if (part == u"..") return false;
  return true;
}

}  // namespace

QString ValidateFirmwareManifest(const QByteArray& manifest, uint16_t idVendor, uint16_t idProduct) {
  const nlohmann::json json =
      ParseBoundedJSON(manifest.constData(), manifest.constData() + manifest.size(), kMaxManifestDepth);
  if (!json.is_object()) FirmwareFails("Invalid JSON");
  const nlohmann::json& version = ManifestValue(json, "version");
  if (!version.is_number_integer() || version.get<int64_t>() != 1) FirmwareFails("Invalid Version");
  if (ManifestIdentifier(json, "idVendor") != idVendor) FirmwareFails("Invalid Vendor ID");
  if (ManifestIdentifier(json, "idProduct") != idProduct) FirmwareFails("Invalid Product ID");
  const auto images = json.find("images");
  if (images == json.end() || !images->is_object()) FirmwareFails("Invalid Image");
  const nlohmann::json& name = ManifestValue(*images, "name");
  if (!name.is_string()) throw EConvertError(QStringLiteral("Value 'name' is no text"));
  return QString::fromStdString(name.get<std::string>());
}

QByteArray ReadFirmwarePackage(const QByteArray& bytes, uint16_t idVendor, uint16_t idProduct) {
  const TZipArchive archive = OpenPackageArchive(bytes);
  const zip_int64_t manifestIndex = Zip().name_locate(archive.get(), kManifestName, 0);
  if (manifestIndex < 0) FirmwareFails("Invalid Image");
  const QByteArray manifest =
      ReadPackageMember(archive.get(), zip_uint64_t(manifestIndex), kMaxManifestSize, "Invalid JSON");
  const QString imageName = ValidateFirmwareManifest(manifest, idVendor, idProduct);
  if (!IsPlainMemberName(imageName)) FirmwareFails("Invalid Image");
  // Only the exact name is looked up, with letter case.
  const zip_int64_t imageIndex = Zip().name_locate(archive.get(), imageName.toUtf8().constData(), 0);
  if (imageIndex < 0) FirmwareFails("Invalid Image");
  QByteArray image = ReadPackageMember(archive.get(), zip_uint64_t(imageIndex), kMaxFirmwareSize, "Invalid Image");
  if (image.isEmpty()) FirmwareFails("Invalid Image");
  return image;
}
