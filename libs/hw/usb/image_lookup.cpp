#include "usb/image_lookup.h"

#include <map>
#include <mutex>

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

}  // namespace

ImageDescriptor findImage(const std::string& name) {
  std::lock_guard lock(imageLock());
  const auto found = images().find(name);
  return found != images().end() ? found->second : kMissingImage;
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
