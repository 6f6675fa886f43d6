#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up registrations in one place: the graph classes the user can add (with
// their names, kinds, images, menu groups and capabilities), the names of some blocks' inputs, the bus
// elements' translators and proxies, the key cipher of data protection and the resampling
// methods. Rows name classes; the areas' class catalogues resolve the names, and a row whose
// class this build does not hold stays out. The graph classes are queued here and reach the
// registry when the application initialises (TransferRegisteredSignals).

#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <vector>

struct TSignalClass;
using TSignalCapabilities = uint32_t;

enum class TRegistrationCondition : uint8_t {
  Always,
  StreamFormats,  // only while at least one stream format is registered
  WriterPlugin,   // only when the writer plug-in file is found
};

// Everything the registry holds of a class, given once: its name, kind, picture (the menus' and,
// unless it draws one of its own, the object's: signal_registry.h), menu group and what earlier
// areas ask of it (TSignalCapability).
struct TSignalClassRow {
  const char* ClassName;
  uint32_t NameID;  // 0: the class name is the name
  uint32_t Kind;    // signal_kind; 0 for classes created by class and offered in no menu
  int32_t ImageIndex;
  uint32_t Category;  // 0: none
  TSignalCapabilities Capabilities = 0;
  TRegistrationCondition Condition = TRegistrationCondition::Always;
};

// A literal name, or the text of a text ID fetched at registration.
struct TInputName {
  const char* Text;
  uint32_t TextID = 0;
};

struct TInputNamesRow {
  const char* ClassName;
  std::vector<TInputName> Names;
};

enum class TTranslatorKeyKind : uint8_t { TypeCode, Enumeration, Record };

// The element translators of one key (an element type code, an enumeration type's name or a bus
// message record), in registration order.
struct TTranslatorRow {
  TTranslatorKeyKind Kind;
  int32_t TypeCode;
  const char* EnumerationName;
  QUuid RecordGUID;
  std::vector<const char*> Classes;
};

struct TResamplingMethodRow {
  const char* ClassName;
  uint32_t NameID;
};

// The sources and processing blocks, the input names, the sinks, the classes made by class
// alone (the graph view's reference holders and slices), the element translators, the resampling
// methods and the element proxies, each in registration order.
const std::vector<TSignalClassRow>& SourceAndProcessingRows();
const std::vector<TInputNamesRow>& InputNamesRows();
const std::vector<TSignalClassRow>& SinkRows();
const std::vector<TSignalClassRow>& ClassOnlyRows();
const std::vector<TTranslatorRow>& ElementTranslatorRows();
const std::vector<TResamplingMethodRow>& ResamplingMethodRows();
const std::vector<const char*>& ElementProxyRows();

struct TRegistrationConditions {
  std::function<bool()> HasStreamFormats;
  std::function<bool()> HasWriterPlugin;
};

// The conditions of the program: the disk writer's stream formats, the writer plug-in file in
// the current folder or beside the executable.
TRegistrationConditions ProgramRegistrationConditions();

struct TResolvedSignalClass {
  const TSignalClass* Class;
  const TSignalClassRow* Row;
};

// The rows whose class the catalogue holds and whose condition holds, in table order.
std::vector<TResolvedSignalClass> ResolveSignalClassRows(const std::vector<TSignalClassRow>& rows,
                                                         const TRegistrationConditions& conditions);

// Registers every table in order; runs once at start-up, after the areas' start-ups filled
// their catalogues.
void RegisterGraphObjectClasses(const TRegistrationConditions& conditions = ProgramRegistrationConditions());
