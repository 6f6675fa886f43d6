#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the rows that show an object's sources share: link labels whose links open the sources'
// settings or the connect dialog, the small disconnect images, and keeping the change events of
// exactly the sink's direct sources.

#include "core/objects/interfaces.h"

#include <QLabel>
#include <QString>

#include <functional>

class ISink;
class ISource;
class TCustomSink;
class TSourceEventsMultiSink;

// A label whose text is rich text with links; a link's href is its identifier.
QLabel* NewLinkLabel(QWidget* parent);
QString LinkText(const QString& id, const QString& caption);
// The source's name (alias when set, short name) as a link to its settings, or as plain text
// when it has no settings window.
QString SourceLinkText(ISource* source, int32_t index);
QString SourceName(ISource* source);

// The height of one line of a link label and its margin above the first line, measured once
// for the run.
struct TLinkMetrics {
  int LineHeight = 0;
  int Margin = 0;
};
const TLinkMetrics& LinkLabelMetrics(const QLabel& label);

// A 12 × 12 image with a hand cursor that calls onClick with its index.
class TDisconnectImage : public QLabel {
 public:
  TDisconnectImage(QWidget* parent, int32_t index, std::function<void(int32_t)> onClick);
  int32_t Index() const { return FIndex; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int32_t FIndex;
  std::function<void(int32_t)> FOnClick;
};

// Takes an image out of its row. Its own click may be what disconnected the source and so
// shortened the row: it is deleted once the event it is handling is over.
void DiscardDisconnectImage(TDisconnectImage* image);

// "connect" opens the connect dialog; a decimal index opens the settings of that source when it
// is a channel, else of the processing object it is an output of.
void OpenSourceLink(ISink* sink, const QString& link);

// Connects the events of sources of the sink not yet held and drops those no longer direct
// inputs; without a sink, drops all.
void KeepSourceEvents(TSourceEventsMultiSink& events, ISink* sink);

// The sink object that fires the sources-changed event; null for sinks of other kinds.
TCustomSink* SourcesChangedSource(ISink* sink);
