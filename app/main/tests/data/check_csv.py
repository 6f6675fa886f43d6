"""Reads a CSV file of numbers as any program would and checks that it is whole.

Usage: check_csv.py FILE SEPARATOR. The file ends with a line break, and every row after the
header rows holds the same number of fields, each a number. Prints the count of those rows;
exit 1 with the reason otherwise.
"""
import csv
import sys

path, separator = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8", newline="").read()
if not text.endswith("\n"):
    sys.exit(f"the last line is cut: {text[-80:]!r}")


def numbers(row):
    try:
        return [float(field) for field in row]
    except ValueError:
        return None


rows = list(csv.reader(text.splitlines(), delimiter=separator))
values = [row for row in rows if row and numbers(row) is not None]
if not values:
    sys.exit("no row of numbers")
first = rows.index(values[0])
if rows[first:] != values or len({len(row) for row in values}) != 1:
    sys.exit("the rows of numbers differ in length or are broken up")
print(len(values))
