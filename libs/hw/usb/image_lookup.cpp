#include "usb/image_lookup.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "hardware/file_reader.h"
#include "hardware/intel_hex.h"

namespace korvex::hw {

namespace {

std::mutex& imageLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, ImageDescriptor>& images() {
  static std::map<std::string, ImageDescriptor> table;
  return table;
}

// Claims one byte and holds none, so unpacking it always fails.
constexpr ImageDescriptor kMissingImage{0, nullptr, 1};

// What a controller accepts of one kind of image: its largest size and a test
// of its form, so that a wrong file is refused before it reaches an instrument.
struct ImageKind {
  const char* form;
  uint64_t maxBytes;
  bool (*hasForm)(const std::vector<uint8_t>& bytes);
};

bool endsWithEndRecord(const IntelHexRecords& records) { return !records.empty() && records.back().type == 1; }

bool isIntelHexText(const std::vector<uint8_t>& bytes) {
  try {
    return endsWithEndRecord(parseIntelHexText({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
  } catch (const std::exception&) {
    return false;
  }
}

bool isFx2Firmware(const std::vector<uint8_t>& bytes) {
  if (isIntelHexText(bytes)) return true;
  try {
    return endsWithEndRecord(decodeIntelHexBinary(bytes));
  } catch (const std::exception&) {
    return false;
  }
}

// Whole 32-bit words behind the Cypress signature of the boot image header.
bool isFx3BootImage(const std::vector<uint8_t>& bytes) {
  return bytes.size() % 4 == 0 && bytes.size() >= 16 && bytes[0] == 'C' && bytes[1] == 'Y';
}

// FPGA configurations are opaque to the library.
bool isAnyImage(const std::vector<uint8_t>&) { return true; }

// The FX2 addresses 64 KiB, which Intel HEX text spells out in under 256 KiB;
// the FX3 boots into its 512 KiB of system RAM; the BusyBees' flash is below 64 KiB.
constexpr ImageKind kFx2FirmwareKind{"FX2 firmware (Intel HEX text or binary records)", 256 * 1024, isFx2Firmware};
constexpr ImageKind kFx3FirmwareKind{"FX3 boot image", 512 * 1024, isFx3BootImage};
constexpr ImageKind kFpgaConfigurationKind{"FPGA configuration", 16 * 1024 * 1024, isAnyImage};
constexpr ImageKind kBusyBeeFirmwareKind{"Intel HEX text", 256 * 1024, isIntelHexText};

const ImageKind* kindOfImage(std::string_view name) {
  static const std::map<std::string_view, const ImageKind*> kinds{
      {kImageQV4Firmware, &kFx2FirmwareKind},
      {kImageQV4FpgaInternalClock, &kFpgaConfigurationKind},
      {kImageQV4FpgaExternalClock, &kFpgaConfigurationKind},
      {kImagePD3Firmware, &kFx2FirmwareKind},
      {kImagePD3Fpga, &kFpgaConfigurationKind},
      {kImageKX450Firmware, &kFx2FirmwareKind},
      {kImageKX450Fpga, &kFpgaConfigurationKind},
      {kImageQV3Firmware, &kFx2FirmwareKind},
      {kImageQV3FpgaStart, &kFpgaConfigurationKind},
      {kImageQV3Fpga8, &kFpgaConfigurationKind},
      {kImageQV3Fpga12, &kFpgaConfigurationKind},
      {kImageQV3Fpga14, &kFpgaConfigurationKind},
      {kImageQV3Fpga16, &kFpgaConfigurationKind},
      {kImageQV6Firmware, &kFx3FirmwareKind},
      {kImageQV6FirmwareAlternative, &kFx3FirmwareKind},
      {kImageQV6Fpga, &kFpgaConfigurationKind},
      {kImageQV6ChannelController, &kBusyBeeFirmwareKind},
      {kImageQV6MainController, &kBusyBeeFirmwareKind},
      {kImageQV5Firmware, &kFx2FirmwareKind},
      {kImageQV5Fpga, &kFpgaConfigurationKind},
  };
  const auto found = kinds.find(name);
  return found != kinds.end() ? found->second : nullptr;
}

void addDataFolders(std::vector<std::filesystem::path>& folders, std::string_view list) {
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(':', start), list.size());
    // Relative entries are not valid in these lists.
    if (const std::string_view entry = list.substr(start, end - start); !entry.empty() && entry.front() == '/')
      folders.emplace_back(std::filesystem::path(entry) / "Lumetra" / "firmware");
    start = end + 1;
  }
}

std::vector<std::filesystem::path> imageFolders() {
  const auto variable = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  };
  if (const std::string_view named = variable("KORVEX_HW_IMAGE_PATH"); !named.empty()) return {std::string(named)};
  std::vector<std::filesystem::path> folders;
  if (const std::string_view home = variable("XDG_DATA_HOME"); !home.empty() && home.front() == '/')
    addDataFolders(folders, home);
  else if (const std::string_view user = variable("HOME"); !user.empty())
    folders.emplace_back(std::filesystem::path(user) / ".local" / "share" / "Lumetra" / "firmware");
  const std::string_view shared = variable("XDG_DATA_DIRS");
  addDataFolders(folders, shared.empty() ? "/usr/local/share:/usr/share" : shared);
  return folders;
}

// An image read from a file, wrapped as the zlib record the loaders unpack.
struct ImageFileContent {
  std::vector<uint8_t> record;
  ImageDescriptor descriptor = kMissingImage;
};

// Empty when the file passed its checks, else why not.
std::string readImageFile(const std::filesystem::path& path, const ImageKind& kind, ImageFileContent& image) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return "cannot be read";
  if (size == 0) return "is empty";
  if (size > kind.maxBytes)
    return "is larger than the " + std::to_string(kind.maxBytes) + " bytes an image of its kind may hold";
  std::vector<uint8_t> bytes;
  try {
    bytes = readFileBytes(path.string());
  } catch (const std::exception&) {
    return "cannot be read";
  }
  if (bytes.size() != size) return "cannot be read";
  if (!kind.hasForm(bytes)) return std::string("is no ") + kind.form;
  // Stored blocks: a valid zlib stream without the time compression would take.
  uLongf recordSize = compressBound(bytes.size());
  image.record.resize(recordSize);
  if (compress2(image.record.data(), &recordSize, bytes.data(), bytes.size(), Z_NO_COMPRESSION) != Z_OK)
    return "cannot be read";
  image.record.resize(recordSize);
  image.descriptor = {static_cast<uint32_t>(recordSize), image.record.data(), static_cast<uint32_t>(bytes.size())};
  return {};
}

// Each file is read once, when an instrument first needs it; the entries stay
// for the process's life, so their descriptors stay valid. Called under the lock.
ImageDescriptor findImageFile(const std::string& name) {
  const ImageKind* kind = kindOfImage(name);
  if (kind == nullptr) return kMissingImage;
  for (const std::filesystem::path& folder : imageFolders()) {
    const std::filesystem::path path = folder / name;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) continue;
    static std::map<std::string, ImageFileContent> files;
    const auto [entry, added] = files.try_emplace(path.string());
    if (added) {
      if (const std::string failure = readImageFile(path, *kind, entry->second); !failure.empty())
        std::fprintf(stderr, "libkorvex-hw: firmware image %s %s; it is not loaded\n", path.c_str(), failure.c_str());
    }
    return entry->second.descriptor;
  }
  return kMissingImage;
}

}  // namespace

ImageDescriptor findImage(const std::string& name) {
  std::lock_guard lock(imageLock());
  const auto found = images().find(name);
  return found != images().end() ? found->second : findImageFile(name);
}

void installImage(const std::string& name, const ImageDescriptor& image) {
  std::lock_guard lock(imageLock());
  images()[name] = image;
}

void removeImage(const std::string& name) {
  std::lock_guard lock(imageLock());
  images().erase(name);
}

}  // namespace korvex::hw
