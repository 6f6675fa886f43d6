// SPDX-License-Identifier: GPL-3.0-or-later
// The base information of a value table: where the measured range lies (cursor positions or
// the data's post-trigger span), its width and reciprocal, optionally in samples, and the phase
// cursors.

#include "graph/values/value_collection.h"

#include "core/resources/app_config.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/time_texts.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "objectmodel/values/value_texts.h"

#include <cmath>

namespace {

// The texts of one form (screen or clipboard).
struct TBaseInfoForm {
  // On the clipboard, tabs put number and unit in separate columns, and cells without a unit end
  // in a tab to fill the second one. On the screen the separator is a space and that extra tab is
  // empty, so a missing time reads "- s" there.
  explicit TBaseInfoForm(bool clipboard)
      : separator(clipboard ? QStringLiteral("\t") : QStringLiteral(" ")),
        tab(clipboard ? QStringLiteral("\t") : QString()),
        engFlags(clipboard ? kEngWideTabSeparator | kEngWideNoGrouping : 0),
        durationFlags(clipboard ? kTimeSpanWithUnit | kTimeSpanTabSeparator : kTimeSpanWithUnit),
        missing(QStringLiteral("-") + separator),
        missingReciprocal(QStringLiteral("-") + tab) {}
  // Members are initialized in the order declared, not in the order of the constructor's list. The
  // two missing texts are built from separator and tab and must stay below them.
  QString separator, tab;
  uint32_t engFlags, durationFlags;
  QString missing, missingReciprocal;
};

// Where the data of the sources ends in their domain; NaN without bin density.
double DataEnd(ISource* s, TDomain domain) {
  // Samples before the trigger don't count: 1000 samples with 200 of them before it, at 1000 Hz
  // and a start of 0, end at 0.8 s.
  const double samples = double(s->GetDataSize() - s->GetPreSamples());
  if (domain == dmTime) return s->GetStartVal() + samples / s->GetSampleFrequency();
  return s->GetBinsPerHz() != 0 ? s->GetStartVal() + samples / s->GetBinsPerHz() : std::nan("");
}

}  // namespace

// Rebuilds the rows from scratch: header and values if the options ask for them, then samples and
// phase by their own conditions. Callers must therefore take the number of rows from the result
// and not from the options. A row has five cells: caption, left, right, difference and reciprocal.
void TValueCollection::FillBaseInfoRows(TBaseInfoRows& rows, TBaseInfoOptions options) {
  rows.clear();
  const TBaseInfoForm form(options & bioClipboard);
  if (options & bioHeader)
    rows.push_back({UIString(KXID_POSITION), UIString(KXID_LEFT) + form.tab, UIString(KXID_RIGHT) + form.tab,
                    UIString(KXID_DIFFERENCE) + form.tab, UIString(KXID_RECIPROCAL_100118) + form.tab});

  // The positions: the cursors, or the post-trigger span the sources share.
  double p1 = kNoValue, p2 = kNoValue;
  if (FUseSubRange) {
    p1 = FMinVal;
    p2 = FMaxVal;
  } else if (GetSourceCount() > 0 && FDomain != dmBin) {
    p1 = GetSource(0)->GetStartVal();
    p2 = DataEnd(GetSource(0).get(), FDomain);
    for (int32_t s = 1; s < GetSourceCount(); ++s) {
      const ComPtr<ISource> source = GetSource(s);
      // The negated equality is also true for NaN, so a source without bin density drops the
      // common span, just like one with another start or end.
      if (source->GetStartVal() != p1 || !(DataEnd(source.get(), FDomain) == p2)) {
        p1 = p2 = kNoValue;
        break;
      }
    }
    // With a single source the loop doesn't run, and an unknown end has to clear the start here.
    if (std::isnan(p2)) p1 = kNoValue;
  }

  if (options & bioValues) {
    const double d = p2 - p1;
    const double u = FMinMaxValUncertainty;
    // A thousandth of the width, but no coarser than the cursors' uncertainty: a width of 2 with
    // an uncertainty of 0.01 gives 0.002. An unknown width falls back to the uncertainty.
    const double precision = std::isnan(d) ? u : std::min(d / 1000, u);
    QString caption, unit, reciprocalUnit;
    if (FDomain == dmTime) {
      caption = UIString(KXID_TIME);
      unit = UnitToUIString(UnitSecond);
      reciprocalUnit = UnitToUIString(UnitHertz);
    } else if (FDomain == dmFrequency) {
      caption = UIString(KXID_FREQUENCY);
      unit = UnitToUIString(UnitHertz);
      reciprocalUnit = UnitToUIString(UnitSecond);
    }
    const auto position = [&](double p) -> QString {
      if (std::isnan(p)) return form.missing + unit;
      if (FDomain != dmTime) return FloatToEngStringRange(p, u, 3, form.engFlags) + unit;
      // A positive date means that all sources share it; otherwise the position is shown as a time
      // span.
      if (FShowDateTime && FDateTime > 0) return AbsoluteTimeToString(FDateTime, p, u) + form.tab;
      return TimeSpanToString(p, u, 3, form.durationFlags);
    };
    TBaseInfoRow row{caption, position(p1), position(p2)};
    if (std::isnan(d))
      row[3] = form.missing + unit;
    else
      row[3] = FDomain == dmTime ? TimeSpanToString(d, precision, 3, form.durationFlags)
                                 : FloatToEngStringRange(d, precision, 3, form.engFlags) + unit;
    // Only the time domain has a reciprocal: a width of 0.02 s reads as 50 Hz. If none can be
    // computed, the cell says infinite.
    double r = 0, dr = 0;
    if (FDomain != dmTime)
      row[4] = form.missingReciprocal;
    else if (std::isnan(d))
      row[4] = form.missingReciprocal + reciprocalUnit;
    else if (ReciprocalWithUncertainty(d, precision, r, dr))
      row[4] = FloatToEngStringRange(r, dr, 3, form.engFlags) + reciprocalUnit;
    else
      row[4] = UIString(KXID_INFINITE) + form.tab;
    rows.push_back(row);
  }

  // Depends on the application's settings alone, so the row also appears in print.
  if (AppConfigGraphCursorWindowBaseSample()) {
    TBaseInfoRow row{FDomain == dmTime        ? UIString(KXID_UNIT_DATA_SIZE)
                     : FDomain == dmFrequency ? QStringLiteral("Bins")
                                              : QString(),
                     form.missing, form.missing, form.missing, form.missing};
    if (!std::isnan(p1) && !std::isnan(p2) && GetSourceCount() > 0 && FDomain != dmBin) {
      const ComPtr<ISource> first = GetSource(0);
      // The first source's rate converts the positions for the whole table: 0.002 s at 1 MHz is
      // 2000 samples, counted from zero on the axis and not from the start of the data.
      const double factor = FDomain == dmTime ? first->GetSampleFrequency() : first->GetBinsPerHz();
      const QString unit = FDomain == dmTime ? UnitToUIString(UnitSample) : QStringLiteral("Bins");
      const auto samples = [&](double x) {
        return FloatToEngWideString(x * factor, 6, 3, form.engFlags | kEngWideKeepZeros, 0) + unit;
      };
      row[1] = samples(p1);
      row[2] = samples(p2);
      row[3] = samples(p2 - p1);
    }
    rows.push_back(row);
  }

  // An unset first phase cursor leaves the row out altogether.
  if (!std::isnan(FMinPhaseVal)) {
    const auto phase = [&](double x) {
      return ValueWithUnitToUIString(QString::asprintf("%0.*f", 2, x) + form.separator, FPhaseValUnit);
    };
    // SetMinMaxPhaseVal doesn't sort, so the difference needs the absolute value: 270 and 90 give
    // 180.
    rows.push_back({UIString(KXID_PHASE), phase(FMinPhaseVal), phase(FMaxPhaseVal),
                    phase(std::abs(FMaxPhaseVal - FMinPhaseVal)), form.missing});
  }
}
