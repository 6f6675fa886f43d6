#include "instrumentmanager/dialogs/firmware_updater.h"

#include "core/platform/message_queue.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "instrumentmanager/dialogs/firmware_package.h"

#include <libkorvex-usb.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <bit>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace {

constexpr uint16_t kDfuVendor = 0x0E36;
constexpr uint16_t kBootRomProduct = 0x1000;
constexpr uint16_t kFirstStageProduct = 0x1001;
constexpr uint16_t kDfuProduct = 0x1002;
constexpr uint16_t kDfuPackageProduct = 0x1004;
constexpr uint64_t kProgressCadence = 1000;
constexpr qint64 kMaxBootLoaderSize = 1 << 20;

// The folders that hold instrument firmware, as the hardware library searches them.
QStringList FirmwareFolders() {
  if (const QString own = qEnvironmentVariable("KORVEX_HW_IMAGE_PATH"); !own.isEmpty()) return {own};
  QStringList folders;
  QString home = qEnvironmentVariable("XDG_DATA_HOME");
  if (!home.startsWith(u'/')) home = QDir::homePath() + QStringLiteral("/.local/share");
  folders << home;
  QString shared = qEnvironmentVariable("XDG_DATA_DIRS");
  if (shared.isEmpty()) shared = QStringLiteral("/usr/local/share:/usr/share");
  for (const QString& folder : shared.split(u':', Qt::SkipEmptyParts))
    if (folder.startsWith(u'/')) folders << folder;
  for (QString& folder : folders) folder += QStringLiteral("/Lumetra/firmware");
  return folders;
}

QByteArray FindBootLoaderImage(const char* name) {
  for (const QString& folder : FirmwareFolders()) {
    QFile file(folder + u'/' + QString::fromLatin1(name));
    if (!file.exists()) continue;
    if (file.size() > 0 && file.size() <= kMaxBootLoaderSize && file.open(QIODevice::ReadOnly)) return file.readAll();
    qWarning("Boot loader image %s cannot be read", qPrintable(file.fileName()));
    return {};
  }
  qWarning("Boot loader image %s is not installed", name);
  return {};
}

void ShowFirmwareError(const QString& text) {
  MessageDlgText(QStringLiteral("firmware update error : ") + text, TMessageKind::Custom, Buttons({mbOK}));
}

}  // namespace

// What the USB threads, a download's thread and the main thread share. The update device is used
// under the lock: a removal marks it gone, and it is closed once no download uses it.
struct TKxDfuShared {
  std::mutex Lock;
  korvex_usb_handle Device = nullptr;
  uint32_t Uses = 0;
  bool Gone = false;
  uint16_t idVendor = 0;
  uint16_t idProduct = 0;
  TWindowHandle Window;

  bool TryOpenDevice(const korvex_usb_device_list_item& entry, uintptr_t key);
  void DeviceRemoved();
  // The open device for one download, or none.
  korvex_usb_handle Use();
  void Release();
  bool OpenForUpdate() {
    std::lock_guard lock(Lock);
    return Device && !Gone;
  }
};

namespace {

// libkorvex-usb may still deliver a device-list event after the callback is deregistered, so
// its user data is a key that only a living updater answers.
std::mutex gDfuUpdatersLock;
std::map<uintptr_t, std::weak_ptr<TKxDfuShared>> gDfuUpdaters;
uintptr_t gNextDfuKey = 1;

std::shared_ptr<TKxDfuShared> DfuUpdaterOf(void* user) {
  std::lock_guard lock(gDfuUpdatersLock);
  const auto found = gDfuUpdaters.find(reinterpret_cast<uintptr_t>(user));
  return found == gDfuUpdaters.end() ? nullptr : found->second.lock();
}

void DfuDeviceEventCallback(korvex_usb_device_event event, void* user) {
  if (!user || event != KORVEX_USB_DEVICE_EVENT_REMOVED) return;
  if (const auto shared = DfuUpdaterOf(user)) shared->DeviceRemoved();
}

void DfuDeviceListCallback(korvex_usb_device_list_event event, const korvex_usb_device_list_item* entry, void* user) {
  if (!user || !entry || event != KORVEX_USB_DEVICE_LIST_EVENT_ADDED) return;
  if (const auto shared = DfuUpdaterOf(user))
    if (shared->TryOpenDevice(*entry, reinterpret_cast<uintptr_t>(user)))
      PostMessage(shared->Window, TKxDfu::kDeviceOpenedMessage);
}

struct TDfuProgressState {
  TWindowHandle Window;
  uint64_t Count = 0;
};

void DfuProgressCallback(double fraction, void* user) {
  auto& state = *static_cast<TDfuProgressState*>(user);
  ++state.Count;
  if (state.Count % kProgressCadence == 0 || fraction >= 1.0)
    PostMessage(state.Window, TKxDfu::kProgressMessage, std::bit_cast<uint64_t>(fraction));
}

// A boot-stage device gets its loader and is closed; what the load answers is only logged, the
// instrument then simply does not arrive as its next stage.
void LoadBootLoader(const korvex_usb_device_list_item& entry, const QByteArray& image, bool firstStage) {
  if (image.isEmpty()) return;
  korvex_usb_handle handle = nullptr;
  if (korvex_usb_open(&entry, DfuDeviceEventCallback, nullptr, &handle) != 0) return;
  const int32_t status = firstStage
                             ? korvex_usb_imx7_load_firmware_spl(handle, image.constData(), uint64_t(image.size()))
                             : korvex_usb_imx7_load_firmware_uboot(handle, image.constData(), uint64_t(image.size()));
  qInfo("Boot loader %s loaded with status %d", firstStage ? "SPL" : "U-Boot", int(status));
  korvex_usb_close(handle);
}

}  // namespace

bool TKxDfuShared::TryOpenDevice(const korvex_usb_device_list_item& entry, uintptr_t key) {
  {
    std::lock_guard lock(Lock);
    if (Device) return false;
    idVendor = 0;
    idProduct = 0;
  }
  // Boot loading takes its time; the lock guards the update device only.
  const bool ours = entry.vendor_id == kDfuVendor;
  // The loaders are looked for only when an instrument waits for one: most runs never meet a
  // boot-stage instrument and have no reason to miss them.
  if (ours && entry.product_id == kBootRomProduct)
    LoadBootLoader(entry, FindBootLoaderImage(TKxDfu::kFirstStageImageName), true);
  if (ours && entry.product_id == kFirstStageProduct)
    LoadBootLoader(entry, FindBootLoaderImage(TKxDfu::kSecondStageImageName), false);
  std::lock_guard lock(Lock);
  bool opened = false;
  if (ours && (entry.product_id == kDfuProduct || entry.product_id == kDfuPackageProduct)) {
    // A device that vanished since the list was taken is skipped.
    opened = korvex_usb_open(&entry, DfuDeviceEventCallback, reinterpret_cast<void*>(key), &Device) == 0;
    if (!opened) Device = nullptr;
    Gone = false;
  }
  idVendor = entry.vendor_id;
  idProduct = entry.product_id;
  return opened;
}

void TKxDfuShared::DeviceRemoved() {
  korvex_usb_handle closing = nullptr;
  {
    std::lock_guard lock(Lock);
    if (!Device || Gone) return;
    Gone = true;
    if (Uses == 0) std::swap(closing, Device);
  }
  // Closed outside the lock: closing waits for the device's callback, which may wait for it.
  if (closing) korvex_usb_close(closing);
  PostMessage(Window, TKxDfu::kDeviceGoneMessage);
}

korvex_usb_handle TKxDfuShared::Use() {
  std::lock_guard lock(Lock);
  if (!Device || Gone) return nullptr;
  ++Uses;
  return Device;
}

void TKxDfuShared::Release() {
  korvex_usb_handle closing = nullptr;
  {
    std::lock_guard lock(Lock);
    if (--Uses == 0 && Gone) std::swap(closing, Device);
  }
  if (closing) korvex_usb_close(closing);
}

TKxDfu::TKxDfu()
    : FWindowHandle(std::make_unique<TMessageWindow>([this](const TMessage& message) { return DfuWndProc(message); })),
      FShared(std::make_shared<TKxDfuShared>()) {
  FShared->Window = FWindowHandle->Handle();
  uintptr_t key;
  {
    std::lock_guard lock(gDfuUpdatersLock);
    key = gNextDfuKey++;
    gDfuUpdaters[key] = FShared;
  }
  FUsbUsed = korvex_usb_init();
  korvex_usb_device_list_item** list = nullptr;
  uint64_t count = 0;
  if (korvex_usb_get_device_list(&list, &count) == 0) {
    for (korvex_usb_device_list_item** entry = list; *entry; ++entry)
      if (FShared->TryOpenDevice(**entry, key)) break;
    korvex_usb_free_device_list(list);
  }
  FCallbackRegistered = korvex_usb_register_device_list_event_callback(
                            DfuDeviceListCallback, reinterpret_cast<void*>(key), &FCallbackHandle) == 0;
}

TKxDfu::~TKxDfu() {
  if (FCallbackRegistered) korvex_usb_deregister_device_list_event_callback(FCallbackHandle);
  FOnDeviceArrived = FOnDeviceRemoved = FOnProgress = FOnUpdateRdy = nullptr;
  FWindowHandle.reset();
  {
    std::lock_guard lock(gDfuUpdatersLock);
    std::erase_if(gDfuUpdaters, [&](const auto& item) { return item.second.lock() == FShared; });
  }
  // A running download keeps the device until it ends and closes it then.
  korvex_usb_handle closing = nullptr;
  {
    std::lock_guard lock(FShared->Lock);
    FShared->Gone = true;
    if (FShared->Uses == 0) std::swap(closing, FShared->Device);
  }
  if (closing) korvex_usb_close(closing);
  if (FUsbUsed) korvex_usb_fini();
}

bool TKxDfu::DeviceOpen() const { return FShared->OpenForUpdate(); }

void TKxDfu::SetOnDeviceArrived(TNotifyEvent event) {
  FOnDeviceArrived = std::move(event);
  if (FOnDeviceArrived && DeviceOpen()) FOnDeviceArrived(this);
}

void TKxDfu::DownloadImage(const QString& Filename) {
  const QString extension = QFileInfo(Filename).suffix();
  if (extension.compare(QStringLiteral("IMG"), Qt::CaseInsensitive) == 0)
    DownloadImageIMG(Filename);
  else if (extension.compare(QStringLiteral("kxf"), Qt::CaseInsensitive) == 0)
    DownloadImageFIM(Filename);
}

void TKxDfu::DownloadImageIMG(const QString& Filename) {
  bool rawAccepted;
  {
    std::lock_guard lock(FShared->Lock);
    rawAccepted =
        FShared->idVendor == kDfuVendor && FShared->idProduct == kDfuProduct && FShared->Device && !FShared->Gone;
  }
  QFile file(Filename);
  if (!rawAccepted || !file.open(QIODevice::ReadOnly)) {
    MessageDlgIDs({KXID_NO_INSTRUMENT_FOR_FIRMWARE}, TMessageKind::Custom);
    return;
  }
  if (uint64_t(file.size()) > kMaxFirmwareSize) {
    ShowFirmwareError(QStringLiteral("Invalid Image"));
    return;
  }
  QByteArray image = file.readAll();
  if (!image.isEmpty()) StartDownload(std::move(image));
}

void TKxDfu::DownloadImageFIM(const QString& Filename) {
  uint16_t idVendor, idProduct;
  {
    std::lock_guard lock(FShared->Lock);
    if (!FShared->Device || FShared->Gone) {
      MessageDlgIDs({KXID_NO_INSTRUMENT_FOR_FIRMWARE}, TMessageKind::Custom);
      return;
    }
    idVendor = FShared->idVendor;
    idProduct = FShared->idProduct;
  }
  QByteArray image;
  try {
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly) || uint64_t(file.size()) > kMaxFirmwareSize)
      throw EFirmwareError(QStringLiteral("Invalid Archive"));
    image = ReadFirmwarePackage(file.readAll(), idVendor, idProduct);
  } catch (const Exception& e) {
    ShowFirmwareError(e.Message());
    return;
  } catch (const std::exception& e) {
    ShowFirmwareError(QString::fromLocal8Bit(e.what()));
    return;
  }
  StartDownload(std::move(image));
}

void TKxDfu::StartDownload(QByteArray image) {
  if (FDownloading) {
    qWarning("A firmware download runs already; the second one is not started");
    return;
  }
  FDownloading = true;
  FProgress = 0;
  // The download holds a use of the library of its own, so that it may outlive the updater.
  const bool usbUsed = korvex_usb_init();
  std::thread([shared = FShared, image = std::move(image), usbUsed] {
    int32_t status = -1;
    if (korvex_usb_handle device = shared->Use()) {
      TDfuProgressState progress{shared->Window};
      status =
          korvex_usb_dfu_download(device, image.constData(), uint64_t(image.size()), DfuProgressCallback, &progress);
      shared->Release();
    }
    if (usbUsed) korvex_usb_fini();
    PostMessage(shared->Window, TKxDfu::kDownloadEndMessage, uint64_t(uint32_t(status)));
  }).detach();
}

void TKxDfu::DownloadEnded(int32_t status) {
  FDownloading = false;
  if (status != 0) {
    qWarning("Firmware download failed: %s", korvex_usb_get_status_str(status));
    MessageDlgIDs({KXID_FIRMWARE_UPDATE_FAILED, KXID_RECONNECT_THE_INSTRUMENT}, TMessageKind::Information,
                  Buttons({mbOK}), 0, {}, false, false, QStringLiteral(" "));
    return;
  }
  if (FOnUpdateRdy) FOnUpdateRdy(this);
}

intptr_t TKxDfu::DfuWndProc(const TMessage& message) {
  switch (message.Msg) {
    case kDeviceOpenedMessage:
      if (FOnDeviceArrived) FOnDeviceArrived(this);
      break;
    case kDeviceGoneMessage:
      if (FOnDeviceRemoved) FOnDeviceRemoved(this);
      break;
    case kProgressMessage:
      FProgress = std::bit_cast<double>(message.WParam);
      if (FOnProgress) FOnProgress(this);
      break;
    case kDownloadEndMessage: DownloadEnded(int32_t(uint32_t(message.WParam))); break;
    default: break;
  }
  return 0;
}
