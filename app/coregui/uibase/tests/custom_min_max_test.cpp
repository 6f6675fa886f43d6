/*
 * Checks the range control that holds a low and a high value inside absolute limits. The tests
 * follow a window through its setters, through storage as a "VISR" chunk in an IFF stream and
 * back, and finally check which keys the control keeps for itself inside a dialog. TMinMax counts
 * the change callbacks, so each step can be checked for its result and for how often it was
 * reported.
 */
#include "coregui/uibase/custom_min_max.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"

namespace {

// Makes SetAbsMinMax callable from the tests and counts both callbacks separately. The lambdas
// hold this, so an instance must stay where it was built.
class TMinMax : public TCustomMinMax {
 public:
  TMinMax() {
    OnChanged = [this](TCustomMinMax*) { ++changes; };
    OnChanged2 = [this](TCustomMinMax*) { ++changes2; };
  }
  using TCustomMinMax::SetAbsMinMax;
  int changes = 0, changes2 = 0;
};

struct TPair {
  double low, high;
  bool operator==(const TPair&) const = default;
};
TPair PairOf(const TCustomMinMax& m) { return {m.Min(), m.Max()}; }

TEST(CustomMinMax, OrdersRefusesAndClips) {
  struct Case {
    bool clip;
    double dMin, dMax;
    TPair result;
    int changes;
  };
  // Emptiness is judged on the values passed in, not on the clipped result: 3, 3 is refused, while
  // 2, 3 passes and is then clipped to 1, 1.
  const Case cases[] = {
      {true, 5, 2, {1, 1}, 1},                                  // ordered, then clipped to 0..1
      {false, 5, 2, {2, 5}, 1},                                 // swapped, not refused
      {true, 3, 3, {0, 1}, 0},                                  // empty: refused
      {true, 0, 1, {0, 1}, 0},                                  // unchanged
      {true, -1, 0.5, {0, 0.5}, 1},   {true, 2, 3, {1, 1}, 1},  // both ends beyond the same side clip to one value
      {false, -1, 0.5, {-1, 0.5}, 1}, {false, 2, 3, {2, 3}, 1},
      {true, 1, 0, {0, 1}, 1},  // reversed copy of the window: reported again
  };
  for (const auto& c : cases) {
    TMinMax m;
    m.SetClip(c.clip);
    m.SetMinMax(c.dMin, c.dMax);
    EXPECT_EQ(PairOf(m), c.result) << c.dMin << " " << c.dMax;
    EXPECT_EQ(m.changes, c.changes) << c.dMin << " " << c.dMax;
    EXPECT_EQ(m.changes2, c.changes) << c.dMin << " " << c.dMax;
  }
  TMinMax m;
  m.SetAbsMinMax(-10, 10);
  m.SetMin(-4);
  m.SetMax(6);
  m.SetMax(6);
  EXPECT_EQ(PairOf(m), (TPair{-4, 6}));
  // The two changes are SetMin(-4) and the first SetMax(6). Setting the absolute limits and
  // repeating the same maximum add nothing.
  EXPECT_EQ(m.changes, 2);
  // Swapped to -20, 7 and then clipped at the lower limit, which gives -10, 7. Clipping is on here
  // without a call to SetClip.
  m.SetMinMax(TBounds{7, -20});
  EXPECT_EQ(PairOf(m), (TPair{-10, 7}));
}

// A chunk holding nothing but the given "VISR" bytes, or no "VISR" at all when empty.
struct TStoredWindow {
  TMemoryStream memory;
  // Works on the address of memory, so memory has to be declared first and outlive it.
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  explicit TStoredWindow(QByteArray visr) {
    if (!visr.isEmpty()) TIFFHelper(iff.get(), iff->Root()).Write("VISR", visr.constData(), uint32_t(visr.size()));
  }
};

// Builds the stored form by hand, independent of the host's byte order: low in bytes 0 to 7, high
// in bytes 8 to 15.
QByteArray Window(double low, double high) {
  QByteArray bytes(16, '\0');
  qToLittleEndian(low, bytes.data());
  qToLittleEndian(high, bytes.data() + 8);
  return bytes;
}

TEST(CustomMinMax, WindowChunkRoundTripsAndDamagedOnesLoadTheFullWindow) {
  TMinMax source;
  source.SetAbsMinMax(-100, 100);
  source.SetMinMax(-2.5, 40);
  TStoredWindow stored({});
  PChunkItem chunk = stored.iff->Root();
  bool skip = true;
  source.SaveToIFFStream(stored.iff.get(), chunk, skip, 0);
  EXPECT_FALSE(TIFFHelper(stored.iff.get(), chunk).Contains("VISR"));  // the skip flag writes nothing
  skip = false;
  source.SaveToIFFStream(stored.iff.get(), chunk, skip, 0);
  QByteArray bytes(16, '\0');
  ASSERT_TRUE(TIFFHelper(stored.iff.get(), chunk).Read("VISR", bytes.data(), 16));
  EXPECT_EQ(bytes, Window(-2.5, 40));  // little-endian doubles, low first

  struct Case {
    QByteArray visr;
    TPair loaded;
    int changes;
  };
  // A missing, short or non-finite chunk gives 0..1, even though the absolute limits here are
  // -100..100. An empty but readable window is different: it is refused and -1..2 stays.
  const Case cases[] = {
      {Window(-2.5, 40), {-2.5, 40}, 1},
      {Window(40, -2.5), {-2.5, 40}, 1},   // ordered like any other change
      {{}, {0, 1}, 1},                     // missing
      {Window(3, 4).left(12), {0, 1}, 1},  // short
      {Window(NAN, 4), {0, 1}, 1},         // damaged
      {Window(5, INFINITY), {0, 1}, 1},
      {Window(5, 5), {-1, 2}, 0},  // empty: refused, the window stays
  };
  for (const auto& c : cases) {
    TStoredWindow file(c.visr);
    TMinMax target;
    target.SetAbsMinMax(-100, 100);
    target.SetMinMax(-1, 2);
    // The SetMinMax above has already been counted, so the counter restarts to show only what
    // loading reports.
    target.changes = 0;
    // Loading returns 0 in all of these cases, so the return value does not tell a caller that the
    // chunk was damaged.
    EXPECT_EQ(target.LoadFromIFFStream(file.iff.get(), file.iff->Root(), 0), 0u);
    EXPECT_EQ(PairOf(target), c.loaded) << c.visr.toHex().toStdString();
    EXPECT_EQ(target.changes, c.changes) << c.visr.toHex().toStdString();
  }
  // Loading the window it already has reports nothing.
  TStoredWindow missing({});
  TMinMax unchanged;
  unchanged.LoadFromIFFStream(missing.iff.get(), missing.iff->Root(), 0);
  EXPECT_EQ(unchanged.changes, 0);
}

TEST(CustomMinMax, KeepsTheArrowKeysInsideADialog) {
  struct TDialog : QDialog {
    int keys = 0;
    void keyPressEvent(QKeyEvent* e) override {
      ++keys;
      QDialog::keyPressEvent(e);
    }
  } dialog;
  auto* m = new TMinMax;
  // The parent takes ownership of the control and is also where a key event goes when the control
  // does not accept it.
  m->setParent(&dialog);
  EXPECT_NE(m->focusPolicy() & Qt::TabFocus, 0);
  EXPECT_TRUE(m->testAttribute(Qt::WA_OpaquePaintEvent));
  // Five keys are sent. The four arrows must be accepted by the control, or the dialog would see
  // them too.
  for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_A}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m, &press);
  }
  EXPECT_EQ(dialog.keys, 1);  // only the letter travels on
}

}  // namespace
