#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware updater of USB instruments with an i.MX7 controller: it walks an instrument in
// the boot stages through its two boot loaders until it enumerates as a DFU device, opens that
// device and downloads a raw image or the image of a firmware package to it. Everything it
// reports (arrival, removal, progress, the end of a download) reaches its events on the main
// thread through its message window.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TMessageWindow;
struct TMessage;
struct TKxDfuShared;

class TKxDfu {
 public:
  using TNotifyEvent = std::function<void(TKxDfu* Sender)>;

  // The messages of the message window.
  static constexpr uint32_t kDeviceOpenedMessage = 1124;
  static constexpr uint32_t kDeviceGoneMessage = 1125;
  static constexpr uint32_t kProgressMessage = 1126;     // wParam: the fraction's bits
  static constexpr uint32_t kDownloadEndMessage = 1127;  // wParam: libkorvex-usb's status

  // The boot loaders' names in the firmware folder.
  static constexpr const char* kFirstStageImageName = "imx7-spl";
  static constexpr const char* kSecondStageImageName = "imx7-u-boot";

  // Already loads boot loaders into instruments waiting in the boot stages and opens an update
  // device that is attached.
  TKxDfu();
  ~TKxDfu();
  TKxDfu(const TKxDfu&) = delete;
  TKxDfu& operator=(const TKxDfu&) = delete;

  // Chooses the road by the extension: ".img" raw, ".kxf" package, any other nothing.
  void DownloadImage(const QString& Filename);
  void DownloadImageIMG(const QString& Filename);
  void DownloadImageFIM(const QString& Filename);

  // Called at once when an update device is open already.
  void SetOnDeviceArrived(TNotifyEvent event);
  void SetOnDeviceRemoved(TNotifyEvent event) { FOnDeviceRemoved = std::move(event); }
  void SetOnProgress(TNotifyEvent event) { FOnProgress = std::move(event); }
  TNotifyEvent& OnUpdateRdy() { return FOnUpdateRdy; }

  // The fraction of the running download last reported, 0 to 1.
  double Progress() const { return FProgress; }
  bool DeviceOpen() const;
  bool Downloading() const { return FDownloading; }

 private:
  intptr_t DfuWndProc(const TMessage& message);
  void StartDownload(QByteArray image);
  void DownloadEnded(int32_t status);

  TNotifyEvent FOnDeviceArrived, FOnDeviceRemoved, FOnProgress, FOnUpdateRdy;
  std::unique_ptr<TMessageWindow> FWindowHandle;
  std::shared_ptr<TKxDfuShared> FShared;
  uint32_t FCallbackHandle = 0;
  bool FCallbackRegistered = false;
  bool FUsbUsed = false;
  double FProgress = 0;
  bool FDownloading = false;
};
