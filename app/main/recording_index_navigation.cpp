/*
 * Turns toolbar tags and clicks on the position label into moves of the window's recording-index
 * viewer. NavigateRecordingIndex takes a snapshot of the viewer's position, range and steps, and
 * free functions compute the target from it without touching the viewer. Tags without a direct
 * target either close the index or, for the label, ask for a piece number that is turned back into
 * a position.
 */
#include "main/recording_index_navigation.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/edit_dialogs.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/recording_index_viewer.h"

#include <QEvent>
#include <QLabel>
#include <QToolBar>

#include <cmath>

namespace {

constexpr int32_t kLabelTag = -8, kCloseTag = -5;

// Watches the label without consuming its events: returning false lets the label handle them as
// usual. The label is its parent, so the filter goes with it.
class TLabelClick : public QObject {
 public:
  TLabelClick(TLMSMainForm& form, QObject* parent) : QObject(parent), FForm(form) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) NavigateRecordingIndex(FForm, kLabelTag);
    return false;
  }

 private:
  TLMSMainForm& FForm;
};

}  // namespace

// Targets are not limited to the range here: at position 5 with a step of 10, tag -2 gives -5.
std::optional<double> RecordingIndexMoveTarget(int32_t tag, const TRecordingIndexView& view) {
  switch (tag) {
    case -1: return 0.0;
    case -2: return view.Position - view.Step;
    case -3: return view.Position + view.Step;
    case -4: return view.PositionMax;
    case -6: return view.Position - view.Size;
    case -7: return view.Position + view.Size;
    default: return std::nullopt;
  }
}

std::optional<TPieceChoice> RecordingIndexPieceChoice(const TRecordingIndexView& view) {
  const double d = view.FirstPieceDuration;
  // Written as a negation so that a NaN duration is refused along with zero and negative ones. The
  // quotients are tested too, because a tiny duration can make them overflow, and rounding an
  // infinite value to an integer has no defined result.
  if (!(d > 0) || !std::isfinite(view.PositionMax / d) || !std::isfinite(view.Position / d)) return std::nullopt;
  TPieceChoice choice;
  // With pieces of 10, a maximum of 95 and position 25, the highest number is Round(9.5) + 1 = 11
  // and the question starts at Floor(2.5) + 1 = 3.
  choice.max = std::llround(view.PositionMax / d) + 1;
  choice.initial = int64_t(std::floor(view.Position / d)) + 1;
  return choice;
}

// Piece numbers start at 1, so piece 1 is position 0 and, with a step of 10, piece 3 is 20.
double PositionOfPiece(int64_t piece, const TRecordingIndexView& view) { return double(piece - 1) * view.Step; }

void NavigateRecordingIndex(TLMSMainForm& form, int32_t tag) {
  TRecordingIndexViewer& viewer = LoadState(form).RecordingIndex();
  // Closing comes before the test for an open index and needs no snapshot.
  if (tag == kCloseTag) {
    viewer.CloseRecordingIndex();
    return;
  }
  if (!viewer.IsOpen()) return;
  TRecordingIndexView view;
  view.Position = viewer.ViewPosition();
  view.PositionMax = viewer.ViewPositionMax();
  view.Size = viewer.ViewSize();
  view.Step = viewer.ViewStep();
  // Taking the first piece relies on the open test above.
  view.FirstPieceDuration = viewer.Pieces().front().dDuration;
  if (const auto target = RecordingIndexMoveTarget(tag, view)) {
    viewer.ShowRecordingPosition(*target);
    return;
  }
  if (tag != kLabelTag) return;
  const auto choice = RecordingIndexPieceChoice(view);
  if (!choice) return;
  int64_t piece = choice->initial;
  // The dialog writes the chosen number into piece; when it is cancelled, the view stays where it
  // is.
  if (EditIntDialog(UIString(KXID_GO_TO_FILE), choice->min, choice->max, piece, &form))
    viewer.ShowRecordingPosition(PositionOfPiece(piece, view));
}

void ConnectRecordingIndexNavigation(TLMSMainForm& form) {
  for (const char* field : {"FAcKXIDXFirst", "FAcKXIDXPreviousBlock", "FAcKXIDXPrevious", "FAcKXIDXNext",
                            "FAcKXIDXNextBlock", "FAcKXIDXLast", "FAcKXIDXClose"})
    if (TKXAction* action = form.FindAction(QString::fromLatin1(field))) {
      // The tag is read once, while connecting, so it must be set on the action before this runs.
      // An action without one yields 0, which moves nothing.
      const int32_t tag = action->property("tag").toInt();
      QObject::connect(action, &QAction::triggered, &form, [&form, tag] { NavigateRecordingIndex(form, tag); });
    }
  if (QToolBar* bar = form.KXIDXToolbar())
    if (auto* label = bar->findChild<QLabel*>(QStringLiteral("FKXIDXLabel")))
      label->installEventFilter(new TLabelClick(form, label));
}
