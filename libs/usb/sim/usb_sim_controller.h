/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Test-only hooks of korvex-usb-sim: scripted instrument controllers behind a
 * simulated device. An FX2 controller answers command blocks on bulk
 * endpoint 0x01 with replies on 0x81, takes data on 0x02 and 0x04, serves
 * block reads from its channel rings on 0x86 and EEPROM reads and start events
 * on 0x88. An FX3 controller answers the vendor requests 0xB0 to 0xBE and
 * register blocks on 0x01. Both keep a register file and an I2C bus of
 * register devices with the EEPROM on it. Behind the FX3 sits a QV6 board:
 * command blocks of several register, clock-synthesizer, ADC and C2 records,
 * a status register 8 of its own, block read-outs and, once a stream runs,
 * the interleaved samples of its channel rings on 0x81, and five BusyBees on
 * the C2 link. */
#ifndef KORVEX_USB_SIM_CONTROLLER_H
#define KORVEX_USB_SIM_CONTROLLER_H

#include <stdbool.h>
#include <stdint.h>

#include "usb_sim.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KORVEX_USB_SIM_CONTROLLER_FX2 1u
#define KORVEX_USB_SIM_CONTROLLER_FX3 2u

/* Memory spaces of a controller. */
#define KORVEX_USB_SIM_SPACE_REGISTERS 0u
#define KORVEX_USB_SIM_SPACE_EEPROM 1u         /* 65536 bytes, 0xFF when new */
#define KORVEX_USB_SIM_SPACE_DOWNLOAD 2u       /* every data download (FPGA images), appended */
#define KORVEX_USB_SIM_SPACE_WAVEFORM 3u       /* every waveform upload, appended */
#define KORVEX_USB_SIM_SPACE_START_EVENTS 4u   /* event bytes sent after each accepted start */
#define KORVEX_USB_SIM_SPACE_DEVICE_RECORDS 5u /* FX3: clock-synthesizer and ADC records, 8 bytes each */
/* FX3 QV6 board: register values that reads answer apart from what is written;
 * 512 bytes, the value at the register's address, a non-zero byte at 256 +
 * the address marks it scripted. */
#define KORVEX_USB_SIM_SPACE_READ_VALUES 6u
#define KORVEX_USB_SIM_SPACE_I2C(bus) (0x100u + (bus))
#define KORVEX_USB_SIM_SPACE_RING(channel) (0x200u + (channel))
#define KORVEX_USB_SIM_SPACE_C2_FLASH(target) (0x300u + (target)) /* FX3: a BusyBee's 64 KB flash */

/* Options. */
#define KORVEX_USB_SIM_OPTION_BUSY 1u          /* FX2 0x0B answers busy */
#define KORVEX_USB_SIM_OPTION_INFO_TAIL 2u     /* FX2 info reply longer by this many bytes */
#define KORVEX_USB_SIM_OPTION_EEPROM_DIRECT 3u /* FX2: 0 answers EEPROM writes with status 2 */
#define KORVEX_USB_SIM_OPTION_CORRUPT_READS 4u /* FX3: that many EEPROM reads come back altered */
#define KORVEX_USB_SIM_OPTION_CORRUPT_AT 5u    /* FX3: ... only those at this address + 1 (0: any) */
/* FX3 (QV6 board): register 8 reads without bit 5 this many times after an
 * ADC mode record (0xFFFFFFFF: never ready); its other bits come from STATUS. */
#define KORVEX_USB_SIM_OPTION_QV6_READY_READS 6u
#define KORVEX_USB_SIM_OPTION_QV6_STATUS 7u
#define KORVEX_USB_SIM_OPTION_C2_REPLY_POLLS 8u /* FX3: register 20 polls before a C2 reply byte shows */
#define KORVEX_USB_SIM_OPTION_C2_BUSY 9u        /* FX3: every BusyBee reports InBusy */
/* FX2 QV5 board: register 18 shows the generator stopped (2) this many reads
 * after register 71 = 0 (0xFFFFFFFF: never); a burst start (register 71 with
 * bits 7 and 6) after command 0x41 (1) sends event byte 7 when BURST_EVENT is 1. */
#define KORVEX_USB_SIM_OPTION_QV5_STOP_READS 10u
#define KORVEX_USB_SIM_OPTION_QV5_BURST_EVENT 11u
#define KORVEX_USB_SIM_OPTION_QV5_BOARD 12u /* set by the QV5 board */

/* FX3 failure codes of korvex_usb_sim_controller_fail: a command block with a
 * write of the register, a read of it, or a record of the kind (0x70, 0x66) stalls. */
#define KORVEX_USB_SIM_FX3_FAIL_WRITE(reg) (0x10000u + (reg))
#define KORVEX_USB_SIM_FX3_FAIL_READ(reg) (0x20000u + (reg))
#define KORVEX_USB_SIM_FX3_FAIL_RECORD(code) (0x30000u + (code))

/* Gives the device at path (now, and whenever a device is plugged there
 * later) a controller running firmware major.minor.patch.build. A device with
 * a controller reports device class 0. Returns 0, or -1 for an unknown kind. */
KORVEX_EXPORT int32_t korvex_usb_sim_controller_attach(const char* path, uint32_t kind, uint16_t major, uint16_t minor,
                                                       uint16_t patch, uint16_t build);
KORVEX_EXPORT void korvex_usb_sim_controller_option(const char* path, uint32_t option, uint32_t value);
/* The next count answers of a command carry status: FX2 code, 0x100 + code
 * for the reply after its data phase (0x124: the status of each SPI group); FX3 request,
 * stalled, or 0x1B3: download flags that stay 0. */
KORVEX_EXPORT void korvex_usb_sim_controller_fail(const char* path, uint32_t code, uint8_t status, uint32_t count);
/* A register device of size bytes at an I2C bus address, addressed by one or
 * two leading bytes (big-endian) of every write. Other addresses do not ack. */
KORVEX_EXPORT void korvex_usb_sim_controller_i2c_device(const char* path, uint8_t bus, uint32_t size,
                                                        uint8_t address_bytes);
/* The next count transfers to the bus address end with this I2C status. */
KORVEX_EXPORT void korvex_usb_sim_controller_i2c_fail(const char* path, uint8_t bus, uint8_t status, uint32_t count);
/* Writes size bytes of a space at address (a ring grows to fit). */
KORVEX_EXPORT void korvex_usb_sim_controller_write(const char* path, uint32_t space, uint32_t address,
                                                   const uint8_t* data, uint64_t size);
/* Copies up to size bytes from address; returns the size of the space. */
KORVEX_EXPORT uint64_t korvex_usb_sim_controller_read(const char* path, uint32_t space, uint32_t address, uint8_t* data,
                                                      uint64_t size);
/* FX2: every completed data download (an FPGA image) sets the register to value. */
KORVEX_EXPORT void korvex_usb_sim_controller_download_register(const char* path, uint16_t address, uint8_t value);
/* The next read of the register at address answers these size bytes (queued, oldest first). */
KORVEX_EXPORT void korvex_usb_sim_controller_register_queue(const char* path, uint16_t address, const uint8_t* value,
                                                            uint32_t size);
/* The I2C devices of a QV5 board: the clock generator at 0x70 (512 bytes, paged
 * by register 255), the temperature sensor at 0x4C, the front-end expanders at
 * 0x21 and 0x22, the third channel's devices at 0x23, 0x0C and 0x2C, the
 * offset DACs at 0x10 and 0x11, the combination interface at 0x27, the
 * generator's DAC at 0x1F and relay expander at 0x20. */
KORVEX_EXPORT void korvex_usb_sim_controller_qv5_board(const char* path);
/* Command blocks received on endpoint 0x01, oldest first. get copies up to
 * size bytes and returns the block's length (0 past the end). */
KORVEX_EXPORT uint64_t korvex_usb_sim_controller_command_count(const char* path);
/* FX3: a BusyBee as C2 target 1 to 5 (I2C 0x30 + target - 1, target 5 at
 * 0x34) with its device id; once programmed and reset it reports version
 * (major << 24 | minor << 16 | patch << 8 | build) at I2C register 16. */
KORVEX_EXPORT void korvex_usb_sim_controller_busybee(const char* path, uint8_t target, uint8_t device_id,
                                                     uint32_t version);
/* Cables line line_a (0 or 1) of the combination interface at path_a (QV5
 * board: expander 0x27; FX3: main controller 0x34) to line line_b at path_b,
 * replacing any cable at either end. Returns 0, or -1 for an unknown path or
 * line. */
KORVEX_EXPORT int32_t korvex_usb_sim_controller_cable(const char* path_a, uint8_t line_a, const char* path_b,
                                                      uint8_t line_b);
/* Pulls the cable at that line out of both its ends. */
KORVEX_EXPORT void korvex_usb_sim_controller_cable_unplug(const char* path, uint8_t line);
/* A wireless trigger module on the I2C bus: MCUs 0x36 and 0x37 with 32-bit
 * register files (a write is the register, then four bytes, low first; a read
 * answers the selected register), FPGA 0x38 answering its type code, link
 * status, latched count and trigger timings. The modules of all controllers
 * share one air: a latch strobe (register 11 = 1) latches every module's
 * count and sets status 2; a link-sync command (0x36 register 10 = 1) sets
 * status 1 on every module with the sender's frequency, address and network
 * identifier (registers 1, 2 and 15 of 0x36). Failures: i2c_fail at 0x36 to 0x38. */
KORVEX_EXPORT void korvex_usb_sim_controller_wireless_module(const char* path, uint8_t type_code);
/* Scripts an FPGA register: 0 the count the next latch takes, 4 the link
 * status, 5 and 10 the ticks and status of the trigger timings, 15 the type code. */
KORVEX_EXPORT void korvex_usb_sim_controller_wireless_script(const char* path, uint8_t fpga_register, uint32_t value,
                                                             uint8_t status);
/* An MCU register's value and the transfers so far to a register of address. */
KORVEX_EXPORT uint32_t korvex_usb_sim_controller_wireless_register(const char* path, uint8_t address, uint8_t reg);
KORVEX_EXPORT uint32_t korvex_usb_sim_controller_wireless_transfers(const char* path, uint8_t address, uint8_t reg);
KORVEX_EXPORT uint32_t korvex_usb_sim_controller_command_get(const char* path, uint64_t index, uint8_t* data,
                                                             uint32_t size);

#ifdef __cplusplus
}
#endif

#endif /* KORVEX_USB_SIM_CONTROLLER_H */
