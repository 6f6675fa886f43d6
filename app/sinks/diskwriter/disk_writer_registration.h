#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The disk writer's part of the sinks' start-up: its stream formats in the order MAT, BIN, CSV,
// WAV, and the sink itself in the graph class catalogue.

void RegisterStreamFormats();
void RegisterDiskWriterClasses();
// Runs without a user (the console) keep a loaded writer's settings without asking.
void SetDiskWritersUnattended(bool unattended);
