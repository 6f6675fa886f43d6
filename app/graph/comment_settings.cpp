/*
 * Stores a comment's two colours and passes each real change to the owning comment, then to
 * OnChange.
 */
#include "graph/comment.h"

void TCommentSettings::Assign(const TCommentSettings& ASource) {
  SetBackGndColor(ASource.BackGndColor());
  SetTextColor(ASource.TextColor());
}

void TCommentSettings::SetBackGndColor(TColor Value) {
  if (Value == FBackGndColor) return;
  // Stored before the owner is told, because SetColor can call back here and must then find an
  // equal value.
  FBackGndColor = Value;
  if (FComment) FComment->SetColor(Value);
  DoChange();
}

void TCommentSettings::SetTextColor(TColor Value) {
  if (Value == FTextColor) return;
  FTextColor = Value;
  if (FComment) FComment->SetFontColor(Value);
  DoChange();
}

void TCommentSettings::DoChange() {
  if (OnChange) OnChange(this);
}
