#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the words of a whole record begin. A record that starts inside back-to-back words shows
// no start edge of its first word: a run cut by its first sample began before it, and the first
// falling edge it shows is as often a data bit's, from which text frames out of step for many
// words (lowercase letters frame as well from one bit before their last data bit). Of the
// record's first falling edges, and of the last bit cells of a space run it opens with, the one
// from which its first words frame best (most valid words less errors) is where the framing
// begins.

#include "data/kx_data.h"

class TWorkerSectionToSerial;

// The logical 0 runs of ARuns with everything before the chosen start taken as mark; ARuns itself
// when their first run begins inside the record and frames best, or ARuns are no sections.
TKXDataPtr RunsFromFirstStartEdge(const TKXDataPtr& ARuns, const TWorkerSectionToSerial& AFraming);
