#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Times a numpy or scipy peer: /usr/bin/python3 runs the set-up and the statement with timeit
// and prints the best seconds per call, which the benchmark reports as its manual time.

#include <benchmark/benchmark.h>

#include <string>

// Runs `statement` after `setup` (both Python) and reports the seconds per call; skips with a
// message when Python or the module it imports is missing.
void RunPythonPeer(benchmark::State& state, const std::string& setup, const std::string& statement);
