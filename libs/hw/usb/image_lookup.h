// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware and FPGA images that real instruments need, found by name. The
// library carries none of them: they are files of those names in the image
// folder (KORVEX_HW_IMAGE_PATH, else Lumetra/firmware in the XDG data
// folders), and tests and benchmarks install placeholders, which take
// precedence. A name without an image, and a file that failed its checks, give
// a broken descriptor, so a loader refuses it and nothing of it reaches a
// controller.
#pragma once

#include <string>

#include "usb/embedded_image.h"

namespace korvex::hw {

// The names drivers look up.
inline constexpr const char* kImageQV4Firmware = "qv4-firmware";
inline constexpr const char* kImageQV4FpgaInternalClock = "qv4-fpga-internal-clock";
inline constexpr const char* kImageQV4FpgaExternalClock = "qv4-fpga-external-clock";
inline constexpr const char* kImagePD3Firmware = "pd3-firmware";
inline constexpr const char* kImagePD3Fpga = "pd3-fpga";
inline constexpr const char* kImageKX450Firmware = "kx450-firmware";
inline constexpr const char* kImageKX450Fpga = "kx450-fpga";
inline constexpr const char* kImageQV3Firmware = "qv3-firmware";
// Loaded when the instrument is brought up, before the oscilloscope loads its own.
inline constexpr const char* kImageQV3FpgaStart = "qv3-fpga-start";
inline constexpr const char* kImageQV3Fpga8 = "qv3-fpga-8bit";
inline constexpr const char* kImageQV3Fpga12 = "qv3-fpga-12bit";
inline constexpr const char* kImageQV3Fpga14 = "qv3-fpga-14bit";
inline constexpr const char* kImageQV3Fpga16 = "qv3-fpga-16bit";
// The QV6 family: controller firmware (standard and alternative), FPGA, and
// the Intel HEX firmware of the channel and main BusyBees.
inline constexpr const char* kImageQV6Firmware = "qv6-firmware";
inline constexpr const char* kImageQV6FirmwareAlternative = "qv6-firmware-alternative";
inline constexpr const char* kImageQV6Fpga = "qv6-fpga";
inline constexpr const char* kImageQV6ChannelController = "qv6-busybee-channel";
inline constexpr const char* kImageQV6MainController = "qv6-busybee-main";
// The QV5 family: controller firmware (Intel HEX) and FPGA.
inline constexpr const char* kImageQV5Firmware = "qv5-firmware";
inline constexpr const char* kImageQV5Fpga = "qv5-fpga";

// The installed image, else the image file of that name; the caller keeps an
// installed descriptor's bytes installed while it uses them (those of a file
// stay for the process's life).
ImageDescriptor findImage(const std::string& name);
// The bytes must stay valid until the name is removed or replaced.
void installImage(const std::string& name, const ImageDescriptor& image);
void removeImage(const std::string& name);

}  // namespace korvex::hw
