/* Test-only hooks of korvex-usb-sim: scripted instrument controllers behind a
 * simulated device. An FX2 controller answers command blocks on bulk
 * endpoint 0x01 with replies on 0x81, takes data on 0x02 and 0x04, serves
 * block reads from its channel rings on 0x86 and EEPROM reads and start events
 * on 0x88. An FX3 controller answers the vendor requests 0xB0 to 0xBE and
 * register blocks on 0x01. Both keep a register file and an I2C bus of
 * register devices with the EEPROM on it. */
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
#define KORVEX_USB_SIM_SPACE_EEPROM 1u       /* 65536 bytes, 0xFF when new */
#define KORVEX_USB_SIM_SPACE_DOWNLOAD 2u     /* every data download (FPGA images), appended */
#define KORVEX_USB_SIM_SPACE_WAVEFORM 3u     /* every waveform upload, appended */
#define KORVEX_USB_SIM_SPACE_START_EVENTS 4u /* event bytes sent after each accepted start */
#define KORVEX_USB_SIM_SPACE_I2C(bus) (0x100u + (bus))
#define KORVEX_USB_SIM_SPACE_RING(channel) (0x200u + (channel))

/* Options. */
#define KORVEX_USB_SIM_OPTION_BUSY 1u          /* FX2 0x0B answers busy */
#define KORVEX_USB_SIM_OPTION_INFO_TAIL 2u     /* FX2 info reply longer by this many bytes */
#define KORVEX_USB_SIM_OPTION_EEPROM_DIRECT 3u /* FX2: 0 answers EEPROM writes with status 2 */
#define KORVEX_USB_SIM_OPTION_CORRUPT_READS 4u /* FX3: that many EEPROM reads come back altered */
#define KORVEX_USB_SIM_OPTION_CORRUPT_AT 5u    /* FX3: ... only those at this address + 1 (0: any) */

/* Gives the device at path (now, and whenever a device is plugged there
 * later) a controller running firmware major.minor.patch.build. A device with
 * a controller reports device class 0. Returns 0, or -1 for an unknown kind. */
KORVEX_EXPORT int32_t korvex_usb_sim_controller_attach(const char* path, uint32_t kind, uint16_t major,
                                                       uint16_t minor, uint16_t patch, uint16_t build);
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
KORVEX_EXPORT uint64_t korvex_usb_sim_controller_read(const char* path, uint32_t space, uint32_t address,
                                                      uint8_t* data, uint64_t size);
/* FX2: every completed data download (an FPGA image) sets the register to value. */
KORVEX_EXPORT void korvex_usb_sim_controller_download_register(const char* path, uint16_t address, uint8_t value);
/* The next read of the register at address answers these size bytes (queued, oldest first). */
KORVEX_EXPORT void korvex_usb_sim_controller_register_queue(const char* path, uint16_t address, const uint8_t* value,
                                                            uint32_t size);
/* The I2C devices of a QV5 board: the clock generator at 0x70 (512 bytes, paged
 * by register 255), the temperature sensor at 0x4C, the front-end expanders at
 * 0x21 and 0x22, the third channel's devices at 0x23, 0x0C and 0x2C, the
 * offset DACs at 0x10 and 0x11 and the combination interface at 0x27. */
KORVEX_EXPORT void korvex_usb_sim_controller_qv5_board(const char* path);
/* Command blocks received on endpoint 0x01, oldest first. get copies up to
 * size bytes and returns the block's length (0 past the end). */
KORVEX_EXPORT uint64_t korvex_usb_sim_controller_command_count(const char* path);
KORVEX_EXPORT uint32_t korvex_usb_sim_controller_command_get(const char* path, uint64_t index, uint8_t* data,
                                                             uint32_t size);

#ifdef __cplusplus
}
#endif

#endif /* KORVEX_USB_SIM_CONTROLLER_H */
