/*
 * Gives compile-time values for the four-byte IDs that tell chunks apart, so that code reading a
 * chunk and code writing it can name the same bytes. FileKinds is laid out in twos: its 20 entries
 * make ten pairs, eight with the group "RIFF" and a type ID, and two, "fmt " and "DINF", with an
 * empty type ID. The table spells its IDs as literals and the constants follow it, so an ID found
 * in both has to be changed in both. Except for OUTn, a constant's name is its ID without the
 * padding space.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk IDs that several modules share: one named constant per ID, and the file kinds that
// the chunk-file dialogs offer. Changing an ID changes the file format.

#include "core/iff/chunk_item.h"

namespace iffid {

// (group ID, type ID) pairs, the show filter of the chunk-file dialogs.
inline constexpr TFourChars FileKinds[20] = {
    {"RIFF"}, {"ENCR"}, {"RIFF"}, {"DESK"}, {"RIFF"}, {"INST"}, {"RIFF"}, {"AWG "}, {"RIFF"}, {"SRC "},
    {"RIFF"}, {"MIMO"}, {"RIFF"}, {"SINK"}, {"RIFF"}, {"WAVE"}, {"fmt "}, {},       {"DINF"}, {},
};

// The empty ID (four zero bytes, where an ID argument means "none") is Empty, beside the
// format's own IDs.

inline constexpr TFourChars DASI{"DASI"};
// The constants are used by name, so their order is free. In FileKinds it is not: one entry added
// or dropped there shifts every later pair.
inline constexpr TFourChars SAFR{"SAFR"};
inline constexpr TFourChars RESO{"RESO"};
inline constexpr TFourChars BNDS{"BNDS"};
inline constexpr TFourChars VISR{"VISR"};
// An ID is four bytes long, so a three-letter one is filled up with a space. The space is part of
// the ID: "NUM " is the bytes 4E 55 4D 20. The same holds for AKA, PNG, URL and the other
// three-letter names below.
inline constexpr TFourChars NUM{"NUM "};
// The ID ends in "#" (bytes 4F 55 54 23), which a C++ identifier cannot hold, hence the n in the
// name.
inline constexpr TFourChars OUTn{"OUT#"};
inline constexpr TFourChars NAME{"NAME"};
inline constexpr TFourChars NMSH{"NMSH"};
inline constexpr TFourChars AKA{"AKA "};
inline constexpr TFourChars PNG{"PNG "};
inline constexpr TFourChars TITL{"TITL"};
inline constexpr TFourChars DESC{"DESC"};
inline constexpr TFourChars VLKR{"VLKR"};
inline constexpr TFourChars LABL{"LABL"};
inline constexpr TFourChars URL{"URL "};
inline constexpr TFourChars NIHL{"NIHL"};
inline constexpr TFourChars DIRQ{"DIRQ"};
inline constexpr TFourChars TINI{"TINI"};
inline constexpr TFourChars CLID{"CLID"};
inline constexpr TFourChars DATY{"DATY"};
// Upper case makes this a different ID from data near the end of the list: 44 41 54 41 here, 64 61
// 74 61 there. One cannot replace the other.
inline constexpr TFourChars DATA{"DATA"};
inline constexpr TFourChars CDAT{"CDAT"};
// Differs from fmt only in case (46 4D 54 20 against 66 6D 74 20). The entry in FileKinds is the
// lower-case one.
inline constexpr TFourChars FMT{"FMT "};
inline constexpr TFourChars SIDX{"SIDX"};
inline constexpr TFourChars TIDX{"TIDX"};
inline constexpr TFourChars RIDX{"RIDX"};
inline constexpr TFourChars CLST{"CLST"};
inline constexpr TFourChars RECT{"RECT"};
inline constexpr TFourChars TREE{"TREE"};
inline constexpr TFourChars OVMO{"OVMO"};
inline constexpr TFourChars TREW{"TREW"};
inline constexpr TFourChars SCHW{"SCHW"};
inline constexpr TFourChars SAVO{"SAVO"};
inline constexpr TFourChars ATOP{"ATOP"};
inline constexpr TFourChars SICL{"SICL"};
inline constexpr TFourChars SCLA{"SCLA"};
inline constexpr TFourChars FOCI{"FOCI"};
inline constexpr TFourChars DWAR{"DWAR"};
inline constexpr TFourChars ALIG{"ALIG"};
inline constexpr TFourChars AUCR{"AUCR"};
inline constexpr TFourChars DNSO{"DNSO"};
inline constexpr TFourChars DNSI{"DNSI"};
inline constexpr TFourChars DOMN{"DOMN"};
inline constexpr TFourChars POSI{"POSI"};
inline constexpr TFourChars TFMT{"TFMT"};
inline constexpr TFourChars PRSA{"PRSA"};
inline constexpr TFourChars UNIT{"UNIT"};
inline constexpr TFourChars DUNT{"DUNT"};
inline constexpr TFourChars ULCK{"ULCK"};
inline constexpr TFourChars SVAL{"SVAL"};
inline constexpr TFourChars OCNT{"OCNT"};
inline constexpr TFourChars TIME{"TIME"};
inline constexpr TFourChars SBIF{"SBIF"};
// Stands in FileKinds with an empty type ID, which marks a data chunk and not a group with
// children.
inline constexpr TFourChars DINF{"DINF"};
inline constexpr TFourChars GRTY{"GRTY"};
inline constexpr TFourChars MAMA{"MAMA"};
inline constexpr TFourChars FIXR{"FIXR"};
inline constexpr TFourChars AXTY{"AXTY"};
inline constexpr TFourChars SNPR{"SNPR"};
inline constexpr TFourChars ROW{"ROW "};
inline constexpr TFourChars DITY{"DITY"};
inline constexpr TFourChars DSDE{"DSDE"};
inline constexpr TFourChars DSDI{"DSDI"};
inline constexpr TFourChars APFX{"APFX"};
inline constexpr TFourChars MSRM{"MSRM"};
inline constexpr TFourChars COLR{"COLR"};
inline constexpr TFourChars COLM{"COLM"};
inline constexpr TFourChars FWND{"FWND"};
inline constexpr TFourChars FWP1{"FWP1"};
inline constexpr TFourChars NORM{"NORM"};
inline constexpr TFourChars LTTP{"LTTP"};
inline constexpr TFourChars MDR{"MDR "};
inline constexpr TFourChars HWTY{"HWTY"};
inline constexpr TFourChars GAIN{"GAIN"};
inline constexpr TFourChars OFFS{"OFFS"};
inline constexpr TFourChars WIND{"WIND"};
inline constexpr TFourChars CID{"CID "};
inline constexpr TFourChars PCID{"PCID"};
inline constexpr TFourChars ALGN{"ALGN"};
inline constexpr TFourChars ZERL{"ZERL"};
inline constexpr TFourChars CTRL{"CTRL"};
inline constexpr TFourChars REFV{"REFV"};
inline constexpr TFourChars SNVC{"SNVC"};
inline constexpr TFourChars LVIS{"LVIS"};
inline constexpr TFourChars DRST{"DRST"};
inline constexpr TFourChars VNRD{"VNRD"};
inline constexpr TFourChars SHCR{"SHCR"};
inline constexpr TFourChars SVCR{"SVCR"};
inline constexpr TFourChars SPCR{"SPCR"};
inline constexpr TFourChars FCOO{"FCOO"};
inline constexpr TFourChars FCO2{"FCO2"};
inline constexpr TFourChars FCO3{"FCO3"};
inline constexpr TFourChars FCLI{"FCLI"};
inline constexpr TFourChars DUTY{"DUTY"};
inline constexpr TFourChars DUML{"DUML"};
inline constexpr TFourChars DUTH{"DUTH"};
inline constexpr TFourChars DADL{"DADL"};
inline constexpr TFourChars DUTO{"DUTO"};
inline constexpr TFourChars VOLT{"VOLT"};
inline constexpr TFourChars TYPE{"TYPE"};
inline constexpr TFourChars MODE{"MODE"};
inline constexpr TFourChars SCOL{"SCOL"};
inline constexpr TFourChars SDSC{"SDSC"};
inline constexpr TFourChars CLDT{"CLDT"};
inline constexpr TFourChars SGCV{"SGCV"};
inline constexpr TFourChars DBMZ{"DBMZ"};
inline constexpr TFourChars FINA{"FINA"};
// Differs from INIS only in the fourth byte, a space here and "S" there, so a comparison has to
// cover all four bytes.
inline constexpr TFourChars INI{"INI "};
inline constexpr TFourChars INIS{"INIS"};
inline constexpr TFourChars KEY{"KEY "};
inline constexpr TFourChars DAPK{"DAPK"};
inline constexpr TFourChars DVID{"DVID"};
inline constexpr TFourChars DMID{"DMID"};
inline constexpr TFourChars WTXT{"WTXT"};
inline constexpr TFourChars PRBE{"PRBE"};
inline constexpr TFourChars ARMI{"ARMI"};
inline constexpr TFourChars ARMA{"ARMA"};
// In FileKinds this is the second entry of a pair, the type ID behind "RIFF". In a RIFF file the
// type ID is the first four bytes of the group's data, so a search for such a group needs both
// IDs.
inline constexpr TFourChars WAVE{"WAVE"};
// ENCR and DESK are type IDs of "RIFF" groups in FileKinds too.
inline constexpr TFourChars ENCR{"ENCR"};
inline constexpr TFourChars DESK{"DESK"};
inline constexpr TFourChars OBGP{"OBGP"};
inline constexpr TFourChars GRPH{"GRPH"};
inline constexpr TFourChars AXCO{"AXCO"};
inline constexpr TFourChars AXIS{"AXIS"};
// INST, AWG, SRC, SINK and MIMO each have a "RIFF" pair in FileKinds as well.
inline constexpr TFourChars INST{"INST"};
inline constexpr TFourChars AWG{"AWG "};
inline constexpr TFourChars SRC{"SRC "};
inline constexpr TFourChars SINK{"SINK"};
inline constexpr TFourChars MIMO{"MIMO"};
// Unlike MIMO, this ID has no pair in FileKinds, so the show filter does not list it.
inline constexpr TFourChars MSMO{"MSMO"};
inline constexpr TFourChars VWLO{"VWLO"};
inline constexpr TFourChars CNTR{"CNTR"};
inline constexpr TFourChars COL{"COL "};
inline constexpr TFourChars DISP{"DISP"};
inline constexpr TFourChars INP{"INP "};
inline constexpr TFourChars TINP{"TINP"};
inline constexpr TFourChars TOUT{"TOUT"};
inline constexpr TFourChars COMM{"COMM"};
inline constexpr TFourChars CUWI{"CUWI"};
inline constexpr TFourChars PCST{"PCST"};
inline constexpr TFourChars MLTX{"MLTX"};
inline constexpr TFourChars DAGD{"DAGD"};
inline constexpr TFourChars DGCL{"DGCL"};
inline constexpr TFourChars CMAP{"CMAP"};
inline constexpr TFourChars PKTR{"PKTR"};
inline constexpr TFourChars ITOR{"ITOR"};
inline constexpr TFourChars SACU{"SACU"};
inline constexpr TFourChars SANE{"SANE"};
inline constexpr TFourChars TRCU{"TRCU"};
inline constexpr TFourChars TRNE{"TRNE"};
inline constexpr TFourChars FGCU{"FGCU"};
inline constexpr TFourChars CTIV{"CTIV"};
// Lower case as in standard wave files, where the chunk with the samples is "data".
inline constexpr TFourChars data{"data"};
// The format chunk of standard wave files, lower case and with a trailing space. FileKinds lists
// it with an empty type ID.
inline constexpr TFourChars fmt{"fmt "};
inline constexpr TFourChars HWDS{"HWDS"};
inline constexpr TFourChars SOGE{"SOGE"};
inline constexpr TFourChars SAIO{"SAIO"};

}  // namespace iffid
