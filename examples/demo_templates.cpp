// SPDX-License-Identifier: GPL-3.0-or-later
// Measurement templates for the demo oscilloscope, written in-process by the window's own desktop
// writer into the folder where the program looks for them, so that File > Load measurement
// template offers them: the template window lists them (all of them compatible with the demo
// oscilloscope), and a loaded one measures at once and hides the toolbars that it names until
// the next desktop is loaded.
//
// Usage: lumetra_demo_templates [<folder>]
// The folder defaults to where the program looks with its default settings: Measurements/Korvex
// in its data folder ($XDG_DATA_HOME/Lumetra/AllUsers). A program whose "Paths" section names
// another "MeasurementTemplates" folder takes the templates from there: give that folder.

#include "demo_application.h"
#include "demo_templates_writer.h"

#include "core/resources/app_folders.h"
#include "main/console_presenter.h"

#include <cstdio>

namespace {

int Run(const QStringList& args) {
  if (args.size() > 2) {
    std::fprintf(stderr, "Usage: lumetra_demo_templates [<folder>]\n");
    return 2;
  }
  InitializeDemoApplication(args);
  const QString folder = args.size() > 1 ? args[1] : GetAppFolders().MeasurementTemplates();
  for (const QString& file : WriteDemoTemplates(folder)) std::printf("%s\n", qPrintable(file));
  return ConsoleRunFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return RunDemoApplication(argc, argv, "The templates could not be written", Run); }
