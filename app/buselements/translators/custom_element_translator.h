#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the element translators: one translator reads one aspect of one element of a
// typed array (a field of a bus message, a number) as the text, value, order and font of a
// data-grid column. Translators know no widgets: they adjust a small font description that the
// grid turns into its own font and colour.

#include "arrays/element_types.h"
#include "core/objects/shared_records.h"

#include <QString>
#include <QUuid>

struct TKxElementTypeInfo;
struct TElementTranslatorClass;

// The element a translator works on; the caller owns it and the element.
struct TElementInfo {
  const void* pElement = nullptr;
  TKXVarType ElementType = vtUndefined;
  const TKxElementTypeInfo* ElementTypeInfo = nullptr;
};

// What a translator may change of the font the caller prepared for a cell.
struct TElementFont {
  static constexpr uint32_t clDefault = 0;  // the view's own text colour
  static constexpr uint32_t clRed = 0xFFFF0000;
  QString Family;              // empty: the view's family
  uint32_t Color = clDefault;  // 0xAARRGGBB
  bool Bold = false;
};

enum class TElementAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

class TCustomElementTranslator {
 public:
  TCustomElementTranslator() = default;
  virtual ~TCustomElementTranslator() = default;
  TCustomElementTranslator(const TCustomElementTranslator&) = delete;
  TCustomElementTranslator& operator=(const TCustomElementTranslator&) = delete;

  TElementAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TElementAlignment value) { FAlignment = value; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value) { FCaption = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }

  virtual QString Category() const { return {}; }
  // The class reference: name, class GUID and the constructor.
  virtual const TElementTranslatorClass& ClassType() const = 0;
  QUuid ClassGUID() const;

  virtual void GetFont(const TElementInfo& info, TElementFont& font) const;
  virtual QString GetString(const TElementInfo& info) const;
  // GetString's text appended to text, which keeps its buffer: a search reads millions of cells.
  virtual void AppendString(const TElementInfo& info, QString& text) const;
  // NaN for an element without a number.
  virtual double GetValue(const TElementInfo& info) const;
  // By value when both elements have one, else by text (locale-aware, case-sensitive).
  virtual int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const;
  // True when Compare of two elements with numbers is the order of their GetValue, so a sort
  // may compare the numbers directly.
  virtual bool ComparesByValue(const TElementInfo&) const { return false; }
  // True when Compare is the order of these unsigned keys, for values a double cannot hold
  // exactly; a sort may then compare the keys directly.
  virtual bool GetUnsignedSortKey(const TElementInfo&, uint64_t&) const { return false; }
  // The characters every text of GetString is made of, so that a search may pass over a column
  // that cannot hold its text; empty: any.
  virtual QString TextCharacters() const { return {}; }

 private:
  TElementAlignment FAlignment = TElementAlignment::taLeftJustify;
  QString FCaption;
  bool FVisible = true;
};

// A translator that writes its texts in place; the text alone is made from that.
template <class TBase>
class TAppendingTranslator : public TBase {
 public:
  QString GetString(const TElementInfo& info) const override {
    QString text;
    AppendString(info, text);
    return text;
  }
  void AppendString(const TElementInfo& info, QString& text) const override = 0;
};

// Shared routines of the per-bus translators.
int32_t CompareBooleans(bool a, bool b);
int32_t CompareOptionalBooleans(bool hasA, bool a, bool hasB, bool b);
// The same order as one key: none first, then False, then True.
uint64_t OptionalBooleanKey(bool has, bool value);
QString ValidMark(bool valid);
QString TriStateMark(TTriState state);
int32_t CompareByteBlocks(const uint8_t* p1, int64_t len1, const uint8_t* p2, int64_t len2);
QString BoolDigitText(uint16_t value);
void AppendBoolDigit(QString& text, uint16_t value);
