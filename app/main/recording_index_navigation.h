#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Moving through an open recording index from its toolbar: first, previous block, previous,
// next, next block, last, close (tags -1, -6, -2, -3, -7, -4, -5), and a click on the position
// label (tag -8) that asks for the piece to go to, through the window's recording-index viewer.

#include <cstdint>
#include <optional>

class TLMSMainForm;

struct TRecordingIndexView {
  double Position = 0;
  double PositionMax = 0;
  double Size = 0;  // the window shown at once
  double Step = 0;  // one move
  double FirstPieceDuration = 0;
};

// The position a move tag goes to; none for close, the label and other tags.
std::optional<double> RecordingIndexMoveTarget(int32_t tag, const TRecordingIndexView& view);
// The label's question: pieces 1 .. Round(max / d) + 1, starting at Floor(position / d) + 1 (d the
// first piece's duration); the answer's position is (piece - 1) × step.
struct TPieceChoice {
  int64_t min = 1, max = 1, initial = 1;
};
std::optional<TPieceChoice> RecordingIndexPieceChoice(const TRecordingIndexView& view);
double PositionOfPiece(int64_t piece, const TRecordingIndexView& view);

// Runs the command of a tag.
void NavigateRecordingIndex(TLMSMainForm& form, int32_t tag);
// Joins the index toolbar's actions and label to the commands.
void ConnectRecordingIndexNavigation(TLMSMainForm& form);
