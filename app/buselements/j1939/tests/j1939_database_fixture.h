/*
 * Builds a small SQLite file of sources, groups and parameters for the J1939 database tests. One
 * call opens or creates the file, runs the whole SQL script on it and closes it, so that a test
 * can then open it through the code it tests. The script uses plain CREATE TABLE statements, so
 * the call fails on a file that already has these tables.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A small J1939 parameter database that a test makes with SQLite itself, in the layout the
// program reads: groups and parameters with the names the chooser's filter cases need.

#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

// Some numbers collide on purpose: 190 is a group and also a parameter of groups 61444 and 65265,
// and 61444 is a group and also a parameter of 65266, so a number in a filter can match on both
// sides. One name holds _, % and a backslash, which a LIKE pattern could take for special signs;
// the raw string keeps that backslash as it stands. The tests count these rows, so a changed row
// changes their expected results.
inline const char* const kJ1939TestDatabaseScript = R"sql(
CREATE TABLE Sources (SourceID INTEGER PRIMARY KEY, Name STRING);
CREATE TABLE J1939_PGNs (PGN INTEGER PRIMARY KEY, Name STRING, Length INTEGER, Description STRING,
  SourceID INTEGER REFERENCES Sources(SourceID));
CREATE TABLE J1939_SPNs (SPN INTEGER, PGN INTEGER REFERENCES J1939_PGNs(PGN), Name STRING, Format STRING,
  Position INTEGER, Length INTEGER, Gain FLOAT, Offset FLOAT, Min FLOAT, Max FLOAT, Unit STRING,
  Description STRING, PRIMARY KEY (SPN, PGN));
INSERT INTO Sources VALUES (1, 'Test');
INSERT INTO J1939_PGNs VALUES (190, 'Speed relay group', 8, 'A group numbered like an SPN', 1);
INSERT INTO J1939_PGNs VALUES (61443, 'Electronic Engine Controller 2', 8, 'EEC2', 1);
INSERT INTO J1939_PGNs VALUES (61444, 'Electronic Engine Controller 1', 8, 'EEC1', 1);
INSERT INTO J1939_PGNs VALUES (65262, 'Engine Temperature 1', 8, 'ET1', 1);
INSERT INTO J1939_PGNs VALUES (65265, 'Cruise Control/Vehicle Speed', 8, 'CCVS', 1);
INSERT INTO J1939_PGNs VALUES (65266, 'Fuel Economy (Liquid)', 8, NULL, 1);
INSERT INTO J1939_SPNs VALUES (190, 61444, 'Engine Speed', '', 24, 16, 0.125, 0, 0, 8031.875, 'rpm', 'Actual engine speed');
INSERT INTO J1939_SPNs VALUES (512, 61444, 'Driver''s Demand Engine - Percent Torque', '', 8, 8, 1, -125, -125, 125, '%', 'Demand');
INSERT INTO J1939_SPNs VALUES (513, 61444, 'Actual Engine - Percent Torque', '', 16, 8, 1, -125, -125, 125, '%', 'Actual');
INSERT INTO J1939_SPNs VALUES (899, 61444, 'Engine Torque Mode', '', 0, 4, 1, 0, 0, 0, '', 'Mode');
INSERT INTO J1939_SPNs VALUES (91, 61443, 'Accelerator Pedal Position 1', '', 8, 8, 0.4, 0, 0, 100, '%', 'Pedal');
INSERT INTO J1939_SPNs VALUES (92, 61443, 'Engine Percent Load At Current Speed', '', 16, 8, 1, 0, 0, 250, '%', 'Load');
INSERT INTO J1939_SPNs VALUES (110, 65262, 'Engine Coolant Temperature', '', 0, 8, 1, -40, -40, 210, '°C', 'Coolant');
INSERT INTO J1939_SPNs VALUES (175, 65262, 'Öltemperatur des Motors', '', 16, 16, 0.03125, -273, -273, 1734.96875, '°C', 'Oil');
INSERT INTO J1939_SPNs VALUES (84, 65265, 'Wheel-Based Vehicle Speed', '', 8, 16, 0.00390625, 0, 0, 250.996, 'km/h', 'Speed');
INSERT INTO J1939_SPNs VALUES (86, 65265, 'Cruise Control Set Speed', '', 40, 8, 1, 0, 0, 250, 'km/h', 'Set speed');
INSERT INTO J1939_SPNs VALUES (595, 65265, 'Cruise Control Active', '', 24, 2, 1, 0, 0, 3, '', 'Active');
INSERT INTO J1939_SPNs VALUES (190, 65265, 'Speed_relay 100% \ check', '', 48, 8, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO J1939_SPNs VALUES (183, 65266, NULL, '', 0, 16, 0.05, 0, 0, 3212.75, 'L/h', 'Fuel rate');
INSERT INTO J1939_SPNs VALUES (61444, 65266, 'Number like a group', '', 16, 16, 1, 0, 0, 0, '', 'x');
INSERT INTO J1939_SPNs VALUES (7, 190, 'Relay speed', '', 0, 8, 1, 0, 0, 250, 'km/h', 'relay');
)sql";

// Makes the database at fileName; false with a test failure when SQLite refuses.
inline bool MakeJ1939TestDatabase(const QString& fileName) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
            SQLITE_OK;
  char* message = nullptr;
  ok = ok && sqlite3_exec(db, kJ1939TestDatabaseScript, nullptr, nullptr, &message) == SQLITE_OK;
  // EXPECT lets the function go on to close the handle and return false. When opening failed,
  // message is still null and the text comes from the handle.
  EXPECT_TRUE(ok) << (message ? message : sqlite3_errmsg(db));
  sqlite3_free(message);
  // SQLite usually hands out a handle even when opening fails, so it is closed on both paths.
  sqlite3_close(db);
  return ok;
}
