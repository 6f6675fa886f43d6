#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sinks area's start-up: the save-data formats (RegisterDataFileFormats), the disk writer
// with its stream formats, the sound output, the compression test and the writer plug-in sink,
// and the meter join the graph class catalogue. Runs before the class rows are registered
// (RegisterGraphObjectClasses), which offer the disk writer only when there are stream formats.
// Calling it again changes nothing.

void RegisterSinkClasses();
