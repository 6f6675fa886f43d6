#pragma once
// The output sinks' part of the sinks' start-up: the sound sink and the compression test among
// the graph objects, and the writer plug-in sink when a plug-in file is there.

void RegisterOutputSinkClasses();
