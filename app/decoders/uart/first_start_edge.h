#pragma once
// Where the words of a whole record begin. A record that starts inside back-to-back words, or
// on a line resting at its space level, shows no start edge of its first word: the first falling
// edge is as often a data bit's, and text frames out of step for many words (lowercase letters
// frame as well one bit before their last data bit). Of the record's first falling edges, and of
// the bit cells that end a space run the record opens with, the one from which the record's first
// words frame best (most valid words less errors) is where the framing begins.

#include "data/kx_data.h"

class TWorkerSectionToSerial;

// The logical 0 runs of ARuns with everything before the chosen start taken as mark; ARuns itself
// when its first falling edge frames without an error, frames best, or ARuns are no sections.
TKXDataPtr RunsFromFirstStartEdge(const TKXDataPtr& ARuns, const TWorkerSectionToSerial& AFraming);
