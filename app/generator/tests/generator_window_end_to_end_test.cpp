// SPDX-License-Identifier: GPL-3.0-or-later
// The generator window as a user works it, on the simulated generator and on the hardware
// library's demo generator: F2 switches the output on, F5 chooses the square, and a click on the
// upper third of the frequency row's kilohertz digit raises the frequency by 1 kHz. The row's
// picture and digits follow, and the preview changes from a sine to a square.
#include "generator/awg_form.h"

#include "binding/tests/libkorvex_fixture.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/tasks/task_system.h"
#include "coregui/uibase/own_action_manager.h"
#include "generator/demo_fg.h"
#include "generator/generator_display_frame.h"
#include "generator/generator_property_row_connected.h"
#include "generator/libkorvex_fg.h"
#include "generator/tests/generator_window_clicks.h"
#include "generator/tests/test_application.h"
#include "graph/dx_view.h"
#include "toolbars/generator_actions.h"
#include "ui/up_down_segment_display.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// Drives a real window with key presses and mouse clicks. The second base supplies the library's
// demo generators, so the same steps run on the simulated generator and through the hardware
// library.
class GeneratorWindowEndToEnd : public AppEnvironmentTest, protected TLibKorvexDemos {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    EnsureGeneratorTestApplication();
    InitializeKXStrings();
    InitializeAppIni();
    InitializeTaskSystem(2);
    // The layouts are registered before a test builds its first form, so they are known by the
    // time its tool bars are set up.
    RegisterGeneratorToolbarLayouts();
  }
  void TearDown() override {
    FinalizeTaskSystem();
    FinalizeAppIni();
    AppEnvironmentTest::TearDown();
  }
};

// Of the pixels in the trace's colour, the share in the two fullest rows: a square's flat tops
// and bottoms hold most of them, a sine spreads them over its height.
double ShareOfTwoFullestRows(const QImage& picture, const QColor& trace) {
  // Holds only rows with at least one matching pixel, so its size is also the number of rows the
  // trace touches.
  std::map<int, int> perRow;
  int all = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      // Sums the differences of the three channels, so slightly blended edge pixels still count:
      // 20 + 20 + 19 = 59 is accepted, 60 is not.
      if (std::abs(c.red() - trace.red()) + std::abs(c.green() - trace.green()) + std::abs(c.blue() - trace.blue()) <
          60) {
        ++perRow[y];
        ++all;
      }
    }
  std::vector<int> counts;
  for (const auto& [row, count] : perRow) counts.push_back(count);
  // Sorting through reverse iterators puts the largest counts first.
  std::sort(counts.rbegin(), counts.rend());
  // Guards the division by zero and the read of a second row. A picture without a trace gives 0
  // and so fails the check for a square.
  if (all == 0 || counts.size() < 2) return 0;
  // With 400 and 380 of 1000 pixels in the two fullest rows, the share is 0.78.
  return double(counts[0] + counts[1]) / all;
}

// Writes pictures only when the environment variable names a folder; an unset variable reads as
// empty and nothing is saved. The result of the save is ignored, so an unwritable folder does not
// fail a test.
void SaveShot(const QImage& picture, const QString& name) {
  const QString folder = QString::fromLocal8Bit(qgetenv("LUMETRA_TEST_OUTPUT"));
  if (!folder.isEmpty()) picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

TEST_F(GeneratorWindowEndToEnd, OutputSquareAndAKilohertzStep) {
  const uint32_t serial = CreateDemo(22);
  struct Case {
    const char* what;
    ComPtr<TCustomFG> generator;
    // Reads the frequency for the final check. For the hardware it asks the library by handle,
    // past the settings object, so a value that never reached the device is noticed.
    std::function<double()> deviceFrequency;
  };
  const ComPtr<TDemoFG> simulated(NewObject<TDemoFG>(QStringLiteral("QV5")));
  const ComPtr<TLibKorvexFG> hardware(NewObject<TLibKorvexFG>(QStringLiteral("/LibKorvex/Gen%1").arg(serial)));
  // The lambdas refer to the two pointers above, which live until the end of the test and so
  // outlast the loop.
  const Case cases[] = {
      {"simulated", ComPtr<TCustomFG>(simulated.get()), [&] { return simulated->GetCurrent()->GetFrequency(); }},
      {"hardware", ComPtr<TCustomFG>(hardware.get()),
       [&] { return korvex_hw_generator_get_frequency(hardware->Handle()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ComPtr<IFGSettings> settings = c.generator->GetCurrent();
    // Both cases start from the same state, a 1 kHz sine, set before the form is bound so that its
    // first picture already shows it.
    settings->SetSignalType(gstSine);
    settings->SetFrequency(1000);
    TAWGForm form;
    form.SetGenerator(c.generator.get());
    form.resize(900, 420);
    form.show();
    // Qt triggers window shortcuts only in the active window, so without this the key presses
    // below could have no effect.
    QApplication::setActiveWindow(&form);
    // No event loop runs in a test, so showing, layout and painting wait until the events are
    // processed here.
    QApplication::processEvents();
    QApplication::processEvents();

    QTest::keyClick(&form, Qt::Key_F2);
    EXPECT_TRUE(settings->GetOutputOn());
    EXPECT_TRUE(settings->GetEnabled()) << "the output switched on starts the generator";

    TGeneratorDisplayFrame& display = *form.Display();
    // Taken before F5, because the preview changes to the square afterwards.
    const QImage sine = display.View()->grab().toImage();
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(settings->GetSignalType(), gstSquare);
    QAction* square = nullptr;
    for (QAction* action : form.Actions().Actions())
      if (action->objectName() == QLatin1String("TActionGeneratorSignalTypeSquare")) square = action;
    ASSERT_TRUE(square);
    // The action was triggered by its key and not by a click, yet its button has to show the new
    // signal type.
    EXPECT_TRUE(square->isChecked());
    QApplication::processEvents();
    const QImage squared = display.View()->grab().toImage();
    SaveShot(sine, QStringLiteral("preview_sine_") + QLatin1String(c.what));
    SaveShot(squared, QStringLiteral("preview_square_") + QLatin1String(c.what));
    const QColor trace = ToQColor(display.Colors().On);
    // The sine spreads its pixels over the height and stays below half in two rows; the flat parts
    // of the square bring it above half.
    EXPECT_LT(ShareOfTwoFullestRows(sine, trace), 0.5);
    EXPECT_GT(ShareOfTwoFullestRows(squared, trace), 0.5);

    TGeneratorPropertyRowConnected* frequency = RowNamed(display, "Frequency");
    ASSERT_TRUE(frequency);
    TUpDownSegmentDisplay& digits = *frequency->Display();
    ASSERT_EQ(digits.ValuePower(), 3) << "the frequency shows in kilohertz";
    // Digits count from 0 at the right, so the decimals take the indexes below DecimalCount and
    // that index itself is the ones digit. With nine decimals in kilohertz, digit 9 stands for 1
    // kHz.
    const QPoint kilohertz = UpperThirdOfDigit(digits, digits.DecimalCount());
    // The helper returns -1 when it finds no such digit, and a click there would miss the display.
    ASSERT_GE(kilohertz.x(), 0);
    const QImage before = frequency->grab().toImage();
    const QByteArray textBefore = digits.Text();
    // Times the click, the events it causes and the new picture of the row. The time is printed
    // and not checked, so a slow machine does not fail the test.
    QElapsedTimer repaint;
    repaint.start();
    QTest::mouseClick(&digits, Qt::LeftButton, Qt::NoModifier, kilohertz);
    QApplication::processEvents();
    const QImage after = frequency->grab().toImage();
    const qint64 elapsed = repaint.nsecsElapsed();
    std::cout << c.what << ": click to repainted row " << elapsed / 1000 << " us" << std::endl;
    SaveShot(before, QStringLiteral("frequency_before_") + QLatin1String(c.what));
    SaveShot(after, QStringLiteral("frequency_after_") + QLatin1String(c.what));
    EXPECT_DOUBLE_EQ(settings->GetFrequency(), 2000);
    // The device may round the frequency to what it can generate, hence the tolerance, while the
    // settings must hold 2000.
    EXPECT_NEAR(c.deviceFrequency(), 2000, 1e-3);
    EXPECT_NE(before, after);
    EXPECT_NE(digits.Text(), textBefore);
    // The digits of 2.000 000 000 kHz; the decimal point is drawn by its position.
    EXPECT_EQ(digits.Text().trimmed(), QByteArray("2000000000"));
    // Leaves the generator stopped with its output off before the form is destroyed and the next
    // case begins.
    settings->Stop();
    settings->SetOutputOn(false);
  }
}
