#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the grid copies and exports: its visible columns in display order, a header line of
// captions, then the chosen rows. CSV quotes a field holding a comma, a quote or a line break
// (quotes doubled) and ends lines with CR LF; HTML is one table, red and bold where the grid
// draws so; RTF a table with characters outside ASCII as \uN?; "Plain text" tab-separated
// UTF-8 and "Unicode text" the same in UTF-16LE behind a byte-order mark.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QMimeData;
class TDataGridRows;

enum class TGridExportFormat : uint8_t { RTF, HTML, CSV, PlainText, UnicodeText };

struct TGridExportFormatInfo {
  TGridExportFormat Format;
  const char* Name;       // the clipboard format's name, as the export dialog lists it
  const char* Extension;  // with its dot
};
// In the order of the export dialog's filter.
const std::vector<TGridExportFormatInfo>& GridExportFormats();
// The chosen name with the format's extension, unless it ends in it already (any case).
QString GridExportFileName(const QString& chosen, TGridExportFormat format);

// The cells to render: columns as grid column indexes in display order, rows as positions.
struct TGridExportCells {
  std::vector<int32_t> Columns;
  std::vector<int64_t> Rows;
};

QByteArray RenderGridExport(const TDataGridRows& rows, const TGridExportCells& cells, TGridExportFormat format);
// text/plain, text/csv, text/html and text/rtf in one object; the caller owns it.
QMimeData* GridMimeData(const TDataGridRows& rows, const TGridExportCells& cells);
// Replaces the file only after a complete write; False and the error text when that failed.
bool WriteGridExportFile(const QString& fileName, const QByteArray& bytes, QString& error);
