# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the schema and the rows of a standalone instrument's status database, one per line."""
import sqlite3
import sys

connection = sqlite3.connect(sys.argv[1])
for (sql,) in connection.execute("SELECT sql FROM sqlite_master WHERE type = 'table'"):
    print(sql)
for measurement, viewed in connection.execute("SELECT Measurement, Viewed FROM Measurements ORDER BY Measurement"):
    print(f"{measurement}={viewed}")
