#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a data grid export with an independent reader and prints its cells as JSON rows.

read_grid_export.py csv|html|text|unicode|rtf|rtfhtml FILE
"""
import csv
import html.parser
import json
import subprocess
import sys


class TableCells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def tab_rows(text):
    return [line.split("\t") for line in text.split("\r\n") if line]


def main():
    kind, name = sys.argv[1], sys.argv[2]
    if kind == "csv":
        with open(name, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
    elif kind == "html":
        parser = TableCells()
        with open(name, encoding="utf-8") as f:
            parser.feed(f.read())
        rows = parser.rows
    elif kind == "text":
        with open(name, encoding="utf-8", newline="") as f:
            rows = tab_rows(f.read())
    elif kind == "unicode":
        with open(name, "rb") as f:
            data = f.read()
        if not data.startswith(b"\xff\xfe"):
            sys.exit("no byte-order mark")
        rows = tab_rows(data[2:].decode("utf-16-le"))
    elif kind == "rtf":
        # unrtf's text output: a comment header, then one line per table row, each cell after a tab.
        # Its text mode shows characters outside ASCII as "?".
        text = subprocess.run(["unrtf", "--text", name], capture_output=True, check=True).stdout.decode("utf-8")
        rows = []
        for line in text.splitlines():
            if line.startswith("\t"):
                rows.append(line.split("\t")[1:])
            elif rows and not line.startswith("###") and line:
                # A line break inside a cell continues that cell on the next line.
                parts = line.split("\t")
                rows[-1][-1] += "\n" + parts[0]
                rows[-1].extend(parts[1:])
    elif kind == "rtfhtml":
        parser = TableCells()
        out = subprocess.run(["unrtf", "--html", name], capture_output=True, check=True).stdout.decode("utf-8")
        parser.feed(out)
        rows = [[cell.strip() for cell in row] for row in parser.rows]
    else:
        sys.exit("unknown kind " + kind)
    print(json.dumps(rows, ensure_ascii=False))


if __name__ == "__main__":
    main()
