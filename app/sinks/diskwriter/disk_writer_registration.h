#pragma once
// The disk writer's part of the sinks' start-up: its stream formats in the order MAT, BIN, CSV,
// WAV, and the sink itself among the graph objects when there is a format.

void RegisterStreamFormats();
void RegisterDiskWriterClasses();
