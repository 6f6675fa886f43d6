#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reference traces named on the command line: "CreateRef" and "DeleteRef" take "graph,line", where
// graph is a number from 1 or "a"/"all" for every graph, and line a number from 1 or "a"/"all"
// for every line. A specification that does not parse does nothing.

#include <QString>

#include <cstdint>
#include <vector>

class TDXView;
class TParamStrings;

struct TReferenceSpec {
  std::vector<int32_t> graphs;  // indexes, in view order
  int32_t line = -1;            // index; -1 every line
};
bool ParseReferenceSpec(const QString& spec, int32_t graphCount, TReferenceSpec& result);

// Creates the reference of the line (through the graph's reference request), or of every line.
void ApplyCreateRef(TDXView& view, const QString& spec);
// Deletes the line when it is a reference, or every reference of the graph.
void ApplyDeleteRef(TDXView& view, const QString& spec);

// Takes every "DeleteRef" switch with its value out of the list and applies it, then every
// "CreateRef" switch.
void ApplyReferenceSwitches(TParamStrings& params, TDXView& view);
