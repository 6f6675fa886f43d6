#pragma once
// The flag sets of every bus record, for a reader of several: each record's header gives its own
// (app/arrays/bus_records/), beside its struct and fields.

#include "arrays/bus_records/can_record.h"
#include "arrays/bus_records/dmx512_record.h"
#include "arrays/bus_records/flexray_record.h"
#include "arrays/bus_records/i2c_record.h"
#include "arrays/bus_records/lin_record.h"
#include "arrays/bus_records/profibus_record.h"
#include "arrays/bus_records/sent_record.h"
#include "arrays/bus_records/spi_record.h"
#include "arrays/bus_records/uart_record.h"
