#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Every bus record's header (app/arrays/bus_records/), each with the record's struct, fields and
// flag set, for a reader of several records' flags; records.h adds the position records and the
// record list.

#include "arrays/bus_records/can_record.h"
#include "arrays/bus_records/dmx512_record.h"
#include "arrays/bus_records/flexray_record.h"
#include "arrays/bus_records/i2c_record.h"
#include "arrays/bus_records/lin_record.h"
#include "arrays/bus_records/profibus_record.h"
#include "arrays/bus_records/sent_record.h"
#include "arrays/bus_records/spi_record.h"
#include "arrays/bus_records/uart_record.h"
