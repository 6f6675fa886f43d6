#pragma once
// The output sinks' part of the sinks' start-up: the writer plug-in sink among the graph objects
// when a plug-in file is there.

void RegisterOutputSinkClasses();
