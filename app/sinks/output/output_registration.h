#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The output sinks' part of the sinks' start-up: the sound sink, the compression test and the
// writer plug-in sink join the graph class catalogue.

void RegisterOutputSinkClasses();
