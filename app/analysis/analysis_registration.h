#pragma once
// The analysis area's start-up: catalogues the graph classes and the resampling methods this
// build holds.
void RegisterAnalysisClasses();
