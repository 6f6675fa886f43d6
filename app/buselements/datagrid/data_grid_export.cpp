/*
 * Turns chosen grid cells into bytes for a file or the clipboard. RenderGridExport picks the text
 * builder for a format and settles the encoding of its result. The builders share CaptionsOf for
 * the header line and read each cell through TDataGridRows, so the output keeps the order of
 * Columns and Rows in TGridExportCells. GridMimeData renders four of the formats into one
 * clipboard object, and WriteGridExportFile carries rendered bytes to disk. Nothing but the
 * constant format table is kept between calls.
 */
#include "buselements/datagrid/data_grid_export.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "core/objects/exception.h"
#include "core/routines/file_save_stream.h"

#include <QMimeData>

namespace {

// Follows the order of cells.Columns, so a caption has the same index as its cells in the rows
// below it.
QStringList CaptionsOf(const TDataGridRows& rows, const TGridExportCells& cells) {
  QStringList captions;
  for (int32_t column : cells.Columns) captions << rows.ColumnState(column).Caption;
  return captions;
}

QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
      !text.contains(QLatin1Char('\r')))
    return text;
  QString quoted = text;
  // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
  // too: 5" disk becomes "5"" disk".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The csv flag chooses both the separator and the quoting; in the tab form the cell texts pass
// through unchanged.
QString SeparatedText(const TDataGridRows& rows, const TGridExportCells& cells, bool csv) {
  const QString separator = csv ? QStringLiteral(",") : QStringLiteral("\t");
  // Takes its fields by value, so quoting edits a copy. The last line ends in CR LF like the
  // others.
  auto line = [&](QStringList fields) {
    if (csv)
      for (QString& field : fields) field = CsvField(field);
    return fields.join(separator) + QStringLiteral("\r\n");
  };
  QString text = line(CaptionsOf(rows, cells));
  for (int64_t row : cells.Rows) {
    QStringList fields;
    for (int32_t column : cells.Columns) fields << rows.CellText(row, column);
    text += line(fields);
  }
  return text;
}

// A null font means an unadjusted cell; without colour or bold the tag gets no style attribute at
// all.
QString HtmlCell(const char* tag, const QString& text, const TElementFont* font) {
  QString style;
  // clDefault is sorted out before the mask cuts the colour to 24 bits. Padding to six digits
  // keeps leading zeros: 0xFF00 gives #00ff00.
  if (font && font->Color != TElementFont::clDefault)
    style += QStringLiteral("color:#%1;").arg(font->Color & 0xFFFFFF, 6, 16, QLatin1Char('0'));
  if (font && font->Bold) style += QStringLiteral("font-weight:bold;");
  const QString open = style.isEmpty() ? QStringLiteral("<%1>").arg(QLatin1String(tag))
                                       : QStringLiteral("<%1 style=\"%2\">").arg(QLatin1String(tag), style);
  return open + text.toHtmlEscaped() + QStringLiteral("</%1>").arg(QLatin1String(tag));
}

QString HtmlText(const TDataGridRows& rows, const TGridExportCells& cells) {
  QString html = QStringLiteral(
      "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"></head><body>\r\n<table border=\"1\">\r\n<tr>");
  for (const QString& caption : CaptionsOf(rows, cells)) html += HtmlCell("th", caption, nullptr);
  html += QStringLiteral("</tr>\r\n");
  for (int64_t row : cells.Rows) {
    html += QStringLiteral("<tr>");
    for (int32_t column : cells.Columns) {
      // A new font for each cell, so that one cell's colour or bold can't carry over to the next.
      TElementFont font;
      const bool adjusted = rows.CellFont(row, column, font);
      html += HtmlCell("td", rows.CellText(row, column), adjusted ? &font : nullptr);
    }
    html += QStringLiteral("</tr>\r\n");
  }
  return html + QStringLiteral("</table>\r\n</body></html>\r\n");
}

QString RtfEscaped(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const ushort u = c.unicode();
    // CR is dropped and LF becomes \line, so a CR LF pair counts as one break.
    if (u == '\\' || u == '{' || u == '}')
      out += QLatin1Char('\\') + c;
    else if (u == '\n')
      out += QStringLiteral("\\line ");
    else if (u == '\r')
      continue;
    else if (u < 0x80)
      out += c;
    else
      out += QStringLiteral("\\u%1?").arg(int(int16_t(u)));
  }
  return out;
}

QString RtfText(const TDataGridRows& rows, const TGridExportCells& cells) {
  QString rowDefinition = QStringLiteral("\\trowd");
  // \cellx names the right edge of a cell, measured from the left of the row, so the values grow:
  // 1800, 3600, 5400 for three columns.
  for (size_t c = 0; c < cells.Columns.size(); ++c) rowDefinition += QStringLiteral("\\cellx%1").arg((c + 1) * 1800);
  // fonts needs an entry for each text, as both are read with the same index.
  auto tableRow = [&](const QStringList& texts, const std::vector<TElementFont>& fonts) {
    QString row = rowDefinition + QLatin1Char(' ');
    for (qsizetype i = 0; i < texts.size(); ++i) {
      const TElementFont& font = fonts[size_t(i)];
      QString cell = RtfEscaped(texts[i]);
      // Bold goes inside and colour outside, and both are switched off again before \cell, so the
      // next cell starts plain.
      if (font.Bold) cell = QStringLiteral("\\b ") + cell + QStringLiteral("\\b0 ");
      // \cf1 is the red entry of the colour table in the document's head; the empty entry before
      // it is \cf0, the default colour.
      if (font.Color != TElementFont::clDefault) cell = QStringLiteral("\\cf1 ") + cell + QStringLiteral("\\cf0 ");
      row += QStringLiteral("\\pard\\intbl ") + cell + QStringLiteral("\\cell ");
    }
    return row + QStringLiteral("\\row\r\n");
  };
  QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\r\n");
  // Captions have no font of their own, but tableRow reads one for each text, so default fonts
  // fill the list.
  rtf += tableRow(CaptionsOf(rows, cells), std::vector<TElementFont>(cells.Columns.size()));
  for (int64_t row : cells.Rows) {
    QStringList texts;
    std::vector<TElementFont> fonts;
    for (int32_t column : cells.Columns) {
      texts << rows.CellText(row, column);
      TElementFont font;
      if (!rows.CellFont(row, column, font)) font = TElementFont();
      fonts.push_back(font);
    }
    rtf += tableRow(texts, fonts);
  }
  return rtf + QStringLiteral("}\r\n");
}

}  // namespace

// Built at the first call and kept, so the reference stays valid. ExportData uses the position of
// a dialog filter as an index here.
const std::vector<TGridExportFormatInfo>& GridExportFormats() {
  static const std::vector<TGridExportFormatInfo> formats = {
      {TGridExportFormat::RTF, "Rich Text Format Without Objects", ".rtf"},
      {TGridExportFormat::HTML, "HTML Format", ".html"},
      {TGridExportFormat::CSV, "CSV", ".csv"},
      {TGridExportFormat::PlainText, "Plain text", ".txt"},
      {TGridExportFormat::UnicodeText, "Unicode text", ".txt"},
  };
  return formats;
}

// For plain text, "notes" becomes "notes.txt", "notes.TXT" stays, and "notes.csv" becomes
// "notes.csv.txt". A format without a table entry leaves the name as it was.
QString GridExportFileName(const QString& chosen, TGridExportFormat format) {
  for (const TGridExportFormatInfo& info : GridExportFormats())
    if (info.Format == format) {
      const QString extension = QLatin1String(info.Extension);
      return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
    }
  return chosen;
}

QByteArray RenderGridExport(const TDataGridRows& rows, const TGridExportCells& cells, TGridExportFormat format) {
  switch (format) {
    // Latin-1 loses nothing here, as RtfEscaped has turned everything outside ASCII into codes.
    case TGridExportFormat::RTF: return RtfText(rows, cells).toLatin1();
    case TGridExportFormat::HTML: return HtmlText(rows, cells).toUtf8();
    case TGridExportFormat::CSV: return SeparatedText(rows, cells, true).toUtf8();
    case TGridExportFormat::PlainText: return SeparatedText(rows, cells, false).toUtf8();
    case TGridExportFormat::UnicodeText: {
      const QString text = SeparatedText(rows, cells, false);
      // The byte-order mark comes first, then each UTF-16 unit with its low byte first: "A" is 41
      // 00.
      QByteArray bytes("\xFF\xFE", 2);
      for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
      }
      return bytes;
    }
  }
  // Reached only with a value outside the enumeration.
  return {};
}

// The formats are rendered at once, so the object holds bytes and later changes of the grid don't
// reach it.
QMimeData* GridMimeData(const TDataGridRows& rows, const TGridExportCells& cells) {
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("text/plain"), RenderGridExport(rows, cells, TGridExportFormat::PlainText));
  mime->setData(QStringLiteral("text/csv"), RenderGridExport(rows, cells, TGridExportFormat::CSV));
  mime->setData(QStringLiteral("text/html"), RenderGridExport(rows, cells, TGridExportFormat::HTML));
  mime->setData(QStringLiteral("text/rtf"), RenderGridExport(rows, cells, TGridExportFormat::RTF));
  return mime;
}

// error is written only on failure. Commit comes last, so an exception while writing skips it.
bool WriteGridExportFile(const QString& fileName, const QByteArray& bytes, QString& error) {
  try {
    TFileSaveStream file(fileName);
    file.WriteBuffer(bytes.constData(), bytes.size());
    file.Commit();
    return true;
  } catch (const Exception& e) {
    error = e.Message();
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  return false;
}
