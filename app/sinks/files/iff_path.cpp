/*
 * Finds chunks in an IFF tree by a path in the style of XPath. Evaluate splits a path at its
 * top-level bars, and Steps reads each part from left to right, turning the current nodes into
 * groups that NodeTest and ApplyPredicate thin out. Sub-paths and conditions call Evaluate again,
 * with a depth that is passed along and limited. Results come back without duplicates and sorted
 * by position, and a malformed path throws EInvalidPath. FindIFFChunks needs no path: it walks the
 * tree down to a given depth and compares IDs.
 */
#include "sinks/files/iff_path.h"

#include "core/iff/iff_stream.h"
#include "objectmodel/routines/typed_data.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

namespace {

using Groups = std::vector<TIFFNodeSet>;

// Sub-paths, predicates and conditions nest; beyond this depth a query is refused rather than
// allowed to exhaust the stack.
constexpr int kMaxNesting = 64;

// A chunk with a type ID plays the part of an XPath element, and one without it that of an
// attribute. The axes, the node tests and the comparisons all rest on this split.
bool IsContainer(PChunkItem c) { return !c->sTypeID.IsEmpty(); }

// Adds each container ahead of those below it. In the tree pDeeper is the first child and pLower
// the next sibling.
void AddDescendantContainers(PChunkItem node, TIFFNodeSet& out) {
  for (PChunkItem c = node->pDeeper; c; c = c->pLower)
    if (IsContainer(c)) {
      out.push_back(c);
      AddDescendantContainers(c, out);
    }
}

// Keeps the first occurrence of each chunk in the order of the groups and drops null pointers.
TIFFNodeSet Merge(const Groups& groups) {
  TIFFNodeSet merged;
  std::unordered_set<PChunkItem> seen;
  for (const TIFFNodeSet& g : groups)
    for (PChunkItem c : g)
      if (c && seen.insert(c).second) merged.push_back(c);
  return merged;
}

// An ID must begin with a capital letter. The space is allowed after that, since shorter IDs are
// filled up to four characters.
bool IsIDCharacter(char c, bool first) {
  if (c >= 'A' && c <= 'Z') return true;
  if (first) return false;
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '#' || c == '\0';
}

// Tells the type name of a literal such as name(value) from a path: IDs begin with a capital, and
// the long axis names contain colons.
bool IsLowerName(const QByteArray& name) {
  if (name.isEmpty()) return false;
  const char first = name[0];
  if (first != '_' && !(first >= 'a' && first <= 'z')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Some axes have two values with the same walk because Steps treats them differently: ".." and "."
// take no node test, while "parent::" and "self::" need one.
enum class Axis {
  Parent,  // ".."
  Attribute,
  Self,              // "."
  DescendantsMerge,  // "//"
  MergeOnly,         // "/"
  Child,
  Descendant,
  ParentTest,
  Ancestor,
  FollowingSibling,
  PrecedingSibling,
  Following,
  Preceding,
  AttributeTest,
  Namespace,
  SelfTest,
  DescendantOrSelf,
  AncestorOrSelf,
};

// One spelling of an axis. A token that is the beginning of another must stand after it in the
// table: with "." ahead of "..", a parent step would be read as two self steps.
struct AxisToken {
  const char* text;
  Axis axis;
};

// Tried in this order: the first that matches is taken.
const AxisToken kAxisTokens[] = {
    {"..", Axis::Parent},
    {"@", Axis::Attribute},
    {".", Axis::Self},
    {"//", Axis::DescendantsMerge},
    {"/", Axis::MergeOnly},
    {"child::", Axis::Child},
    {"descendant::", Axis::Descendant},
    {"parent::", Axis::ParentTest},
    {"ancestor::", Axis::Ancestor},
    {"following-sibling::", Axis::FollowingSibling},
    {"preceding-sibling::", Axis::PrecedingSibling},
    {"following::", Axis::Following},
    {"preceding::", Axis::Preceding},
    {"attribute::", Axis::AttributeTest},
    {"namespace::", Axis::Namespace},
    {"self::", Axis::SelfTest},
    {"descendant-or-self::", Axis::DescendantOrSelf},
    {"ancestor-or-self::", Axis::AncestorOrSelf},
};

// Returns the nodes of one axis for one node, nearest first on the axes that lead backwards or
// upwards. Number predicates count in this order, so [1] on "ancestor::" is the parent.
TIFFNodeSet AxisNodes(Axis axis, PChunkItem node) {
  TIFFNodeSet out;
  switch (axis) {
    case Axis::Child:
      for (PChunkItem c = node->pDeeper; c; c = c->pLower)
        if (IsContainer(c)) out.push_back(c);
      break;
    case Axis::Attribute:
    case Axis::AttributeTest:
      for (PChunkItem c = node->pDeeper; c; c = c->pLower)
        if (!IsContainer(c)) out.push_back(c);
      break;
    case Axis::Descendant: AddDescendantContainers(node, out); break;
    case Axis::DescendantOrSelf:
      out.push_back(node);
      AddDescendantContainers(node, out);
      break;
    case Axis::Parent:
    case Axis::ParentTest:
      if (node->pParent) out.push_back(node->pParent);
      break;
    // The node itself comes first, then its ancestors from the nearest to the root.
    case Axis::AncestorOrSelf: out.push_back(node); [[fallthrough]];
    case Axis::Ancestor:
      for (PChunkItem p = node->pParent; p; p = p->pParent) out.push_back(p);
      break;
    case Axis::FollowingSibling:
      for (PChunkItem c = node->pLower; c; c = c->pLower)
        if (IsContainer(c)) out.push_back(c);
      break;
    // Covers the later siblings and the containers below them; siblings of ancestors are not
    // visited.
    case Axis::Following:
      for (PChunkItem c = node->pLower; c; c = c->pLower)
        if (IsContainer(c)) {
          out.push_back(c);
          AddDescendantContainers(c, out);
        }
      break;
    case Axis::PrecedingSibling:
    case Axis::Preceding:
      if (node->pParent) {
        for (PChunkItem c = node->pParent->pDeeper; c && c != node; c = c->pLower)
          if (IsContainer(c)) {
            out.push_back(c);
            if (axis == Axis::Preceding) AddDescendantContainers(c, out);
          }
        // Collected from the first sibling on, then reversed to put the nearest first. With
        // siblings A, holding A1, and B before the node, the list A, A1, B becomes B, A1, A.
        std::reverse(out.begin(), out.end());
      }
      break;
    case Axis::Self:
    case Axis::SelfTest:
    // Steps deals with this axis and the two after it before it calls AxisNodes; they are listed
    // to keep the switch complete.
    case Axis::DescendantsMerge:
    case Axis::MergeOnly:
    case Axis::Namespace: out.push_back(node); break;
  }
  return out;
}

// Evaluates one path. It keeps a reference to the path, which must outlive it, and uses that copy
// of the text just for messages. The stream may be null as long as no condition compares data.
class PathEvaluator {
 public:
  PathEvaluator(TIFFStream* iff, const QByteArray& path) : iff_(iff), path_(path) {}

  // part lies at offset in the whole path; positions in messages count in the whole path.
  TIFFNodeSet Evaluate(const TIFFNodeSet& context, const QByteArray& part, qsizetype offset, int depth) {
    if (depth > kMaxNesting) Fail(QStringLiteral("Path is nested too deeply."));
    // An empty part selects nothing, so a bar at the end of a path adds nothing to the union.
    if (part.isEmpty()) return {};
    const std::vector<qsizetype> bars = TopLevelBars(part);
    if (!bars.empty()) {
      Groups parts;
      qsizetype from = 0;
      for (qsizetype bar : bars) {
        // Each alternative starts from the same context. "FORM*|LIST*" has its bar at 5, so the
        // second part is "LIST*" with offset 6.
        parts.push_back(Evaluate(context, part.mid(from, bar - from), offset + from, depth + 1));
        from = bar + 1;
      }
      parts.push_back(Evaluate(context, part.mid(from), offset + from, depth + 1));
      return Finish(parts);
    }
    return Finish(Steps(context, part, offset, depth));
  }

 private:
  [[noreturn]] void Fail(const QString& detail) const {
    throw EInvalidPath(QStringLiteral("Invalid IFF path: \"%1\". %2").arg(QString::fromLatin1(path_), detail));
  }

  static std::vector<qsizetype> TopLevelBars(const QByteArray& part) {
    std::vector<qsizetype> bars;
    int parens = 0, brackets = 0;
    for (qsizetype i = 0; i < part.size(); ++i) {
      switch (part[i]) {
        case '(': ++parens; break;
        case ')': --parens; break;
        case '[': ++brackets; break;
        case ']': --brackets; break;
        case '|':
          // A bar inside parentheses or brackets belongs to the nested path, which is split when
          // its own turn comes.
          if (parens <= 0 && brackets <= 0) bars.push_back(i);
          break;
        default: break;
      }
    }
    return bars;
  }

  // Puts the result in file order. The order of the backward axes thus matters to predicates
  // inside the path but not to the caller.
  static TIFFNodeSet Finish(const Groups& groups) {
    TIFFNodeSet set = Merge(groups);
    std::stable_sort(set.begin(), set.end(), [](PChunkItem a, PChunkItem b) { return a->nPosition < b->nPosition; });
    return set;
  }

  // Returns the index of the bracket that closes the one at open, counting nested ones of the same
  // kind: in "(a(b))" the partner of 0 is 5. Does not return when there is none.
  qsizetype Partner(const QByteArray& part, qsizetype open, qsizetype offset) const {
    const char opening = part[open];
    const char closing = opening == '(' ? ')' : ']';
    int level = 0;
    for (qsizetype i = open; i < part.size(); ++i) {
      if (part[i] == opening)
        ++level;
      else if (part[i] == closing && --level == 0)
        return i;
    }
    Fail(QStringLiteral("\"%1\" at postion %2 could not be matched").arg(QChar(opening)).arg(offset + open + 1));
  }

  // Each axis step makes one group for every node it starts from, so that a number predicate
  // counts within that node's own results. The part must not be empty, since its first character
  // is read at once.
  Groups Steps(const TIFFNodeSet& context, const QByteArray& part, qsizetype offset, int depth) {
    Groups groups;
    // Only the starting node is set here. The slash is not consumed: the loop reads it again as
    // "/" or "//". An empty context gives no root, yet the rest of the path is still checked for
    // errors.
    if (part[0] == '/') {
      if (!context.empty()) {
        PChunkItem root = context.front();
        while (root->pParent) root = root->pParent;
        groups.push_back({root});
      }
    } else {
      groups.push_back(context);
    }

    qsizetype i = 0;
    while (i < part.size()) {
      const char c = part[i];
      if (c == '(') {
        const qsizetype close = Partner(part, i, offset);
        TIFFNodeSet sub = Evaluate(Merge(groups), part.mid(i + 1, close - i - 1), offset + i + 1, depth + 1);
        groups = {std::move(sub)};
        i = close + 1;
        continue;
      }
      if (c == '[') {
        const qsizetype close = Partner(part, i, offset);
        const QByteArray predicate = part.mid(i + 1, close - i - 1);
        if (!predicate.isEmpty()) ApplyPredicate(groups, predicate, depth + 1);
        i = close + 1;
        continue;
      }
      // A step without an axis token looks among the children.
      Axis axis = Axis::Child;
      for (const AxisToken& token : kAxisTokens) {
        const qsizetype length = qsizetype(std::strlen(token.text));
        if (part.mid(i, length) == token.text) {
          axis = token.axis;
          i += length;
          break;
        }
      }
      if (axis == Axis::Namespace) Fail(QStringLiteral("Namespaces are not supported."));
      if (axis == Axis::MergeOnly) {
        // Joining the groups removes duplicates, so the next step expands a node just once.
        groups = {Merge(groups)};
        continue;
      }
      if (axis == Axis::DescendantsMerge) {
        // Takes the nodes and every container below them; the step that follows looks at the
        // children of each. Merging again drops a node that was also found below another.
        TIFFNodeSet all;
        for (PChunkItem node : Merge(groups)) {
          all.push_back(node);
          AddDescendantContainers(node, all);
        }
        groups = {Merge({all})};
        continue;
      }
      Groups next;
      for (const TIFFNodeSet& g : groups)
        for (PChunkItem node : g)
          if (node) next.push_back(AxisNodes(axis, node));
      // Siblings share a parent, which would otherwise turn up once for each of them.
      if (axis == Axis::Parent) next = {Merge(next)};
      groups = std::move(next);
      if (axis == Axis::Parent || axis == Axis::Self) continue;
      // NodeTest moves i forward or throws, so the loop comes to an end.
      i = NodeTest(groups, part, i, offset, axis == Axis::Attribute || axis == Axis::AttributeTest);
    }
    return groups;
  }

  // Reads one ID at part[i]; false for "*".
  bool ReadID(const QByteArray& part, qsizetype& i, qsizetype offset, const QString& kind, TFourChars& id) const {
    if (i < part.size() && part[i] == '*') {
      ++i;
      return false;
    }
    // An ID takes exactly four characters. After "FORM" in "FORMAIF" three are left, and the
    // message names position 5.
    if (part.size() - i < 4)
      Fail(QStringLiteral("Path is too short to find %1 starting at postion %2.").arg(kind).arg(offset + i + 1));
    for (qsizetype k = 0; k < 4; ++k)
      if (!IsIDCharacter(part[i + k], k == 0))
        Fail(QStringLiteral("Invalid character \"%1\" in %2 at postion %3.")
                 .arg(QString::fromLatin1(part.mid(i + k, 1)), kind)
                 .arg(offset + i + k + 1));
    id = TFourChars::FromBytes(part.constData() + i);
    i += 4;
    return true;
  }

  // Reads what must follow an axis and removes the chunks that do not match. Containers need a
  // group ID and a type ID, as in "FORMAIFF", and "*" can replace either one; attributes have a
  // single ID. Returns the index behind the test.
  qsizetype NodeTest(Groups& groups, const QByteArray& part, qsizetype i, qsizetype offset, bool attribute) const {
    if (i >= part.size()) Fail(QStringLiteral("Node test expected but not found at postion %1.").arg(offset + i + 1));
    bool anyID = true, anyType = true;
    TFourChars id, typeId;
    // A "*" at the end of a step stands for both IDs, so no type ID is looked for after it.
    const bool lone = part[i] == '*' && (i + 1 == part.size() || part[i + 1] == '/' || part[i + 1] == '[');
    if (lone) {
      ++i;
    } else {
      anyID = !ReadID(part, i, offset, QStringLiteral("Group ID"), id);
      if (!attribute) anyType = !ReadID(part, i, offset, QStringLiteral("Type ID"), typeId);
    }
    // A step ends at the end of the part, at a slash or at a predicate.
    if (i < part.size() && part[i] != '/' && part[i] != '[')
      Fail(QStringLiteral("Invalid character \"%1\" at postion %2 after element or attribute ID.")
               .arg(QString::fromLatin1(part.mid(i, 1)))
               .arg(offset + i + 1));
    // Groups are filtered in place and may become empty; they stay in the list.
    if (!anyID || !anyType)
      for (TIFFNodeSet& g : groups)
        std::erase_if(
            g, [&](PChunkItem c) { return (!anyID && !(c->sID == id)) || (!anyType && !(c->sTypeID == typeId)); });
    return i;
  }

  void ApplyPredicate(Groups& groups, const QByteArray& predicate, int depth) {
    bool isNumber = false;
    const int position = predicate.toInt(&isNumber);
    if (isNumber) {
      // Positions count from 1 within each group. [2] keeps the second of three chunks and empties
      // a group that has just one.
      if (position < 1) Fail(QStringLiteral("position() should be >= 1, but is %1.").arg(position));
      for (TIFFNodeSet& g : groups)
        g = size_t(position) <= g.size() ? TIFFNodeSet{g[size_t(position) - 1]} : TIFFNodeSet{};
      return;
    }
    const QList<QByteArray> conditions = SplitAtOr(predicate);
    // A chunk stays when at least one condition holds; those after it are not evaluated.
    // Conditions are read for each chunk, so with no chunks left an error in their text is not
    // reported.
    for (TIFFNodeSet& g : groups)
      std::erase_if(g, [&](PChunkItem c) {
        for (const QByteArray& condition : conditions)
          if (Condition(c, condition, depth)) return false;
        return true;
      });
  }

  static QList<QByteArray> SplitAtOr(const QByteArray& text) {
    QList<QByteArray> parts;
    qsizetype from = 0;
    // The separator has four characters: "@NAME or @AUTH" is cut at 5 and goes on from 9.
    for (qsizetype at; (at = text.indexOf(" or ", from)) >= 0; from = at + 4)
      parts.push_back(text.mid(from, at - from));
    parts.push_back(text.mid(from));
    return parts;
  }

  // Tests one chunk against a condition: a function call around the whole text, a comparison, or a
  // bare path that holds when it finds something. Paths in it start from the chunk.
  bool Condition(PChunkItem chunk, const QByteArray& text, int depth) {
    if (depth > kMaxNesting) Fail(QStringLiteral("Path is nested too deeply."));
    for (const char* name : {"boolean", "not"}) {
      const QByteArray head = QByteArray(name) + '(';
      // The parenthesis must close at the very end, or the text is more than this one call. In
      // "not(@NAME)" it opens at 3 and closes at 9, the last index, which leaves "@NAME".
      if (text.startsWith(head) && ClosingParenthesis(text, head.size() - 1) == text.size() - 1) {
        const bool value = Condition(chunk, text.mid(head.size(), text.size() - head.size() - 1), depth + 1);
        return name[0] == 'n' ? !value : value;
      }
    }
    // Looked for first, because the search for "=" would also stop inside "!=" and leave the "!"
    // on the left path.
    qsizetype op = text.indexOf("!=");
    const bool notEqual = op >= 0;
    if (!notEqual) op = text.indexOf('=');
    const QByteArray leftPath = op >= 0 ? text.left(op) : text;
    const TIFFNodeSet left = Evaluate({chunk}, leftPath, 0, depth + 1);
    if (op < 0) return !left.empty();
    if (!iff_) Fail(QStringLiteral("Unable to read data when stream is not supplied."));

    const QByteArray right = text.mid(op + (notEqual ? 2 : 1));
    std::vector<QByteArray> values;
    if (IsLiteral(right)) {
      values.push_back(LiteralBytes(right));
    } else {
      for (PChunkItem c : Evaluate({chunk}, right, 0, depth + 1))
        if (!IsContainer(c)) values.push_back(ChunkBytes(c));
    }
    // True as soon as one pair of values satisfies the operator, so "!=" is not the opposite of
    // "=": with the values 1 and 2 on the left, both hold against 1. If either side has no values,
    // both are false. Containers have no value to compare.
    for (PChunkItem c : left) {
      if (IsContainer(c)) continue;
      const QByteArray data = ChunkBytes(c);
      for (const QByteArray& v : values)
        if ((data == v) != notEqual) return true;
    }
    return false;
  }

  // Counts like Partner but returns -1 instead of throwing, since the text may turn out not to be
  // a call at all.
  static qsizetype ClosingParenthesis(const QByteArray& text, qsizetype open) {
    int level = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
      if (text[i] == '(')
        ++level;
      else if (text[i] == ')' && --level == 0)
        return i;
    }
    return -1;
  }

  static bool IsLiteral(const QByteArray& value) {
    if (value.size() > 1 && (value[0] == '\'' || value[0] == '<' || value[0] == '{')) return true;
    // A parenthesis at index 0 opens a sub-path, so a typed literal needs a name before it.
    const qsizetype open = value.indexOf('(');
    return open > 0 && value.endsWith(')') && IsLowerName(value.left(open));
  }

  // Turns a literal into the bytes that chunk data is compared with. Relies on IsLiteral having
  // accepted the value, which also means that it is not empty.
  QByteArray LiteralBytes(const QByteArray& value) const {
    const QString shown = QString::fromLatin1(value);
    switch (value[0]) {
      case '\'': {
        const qsizetype close = value.indexOf('\'', 1);
        if (close < 0) Fail(QStringLiteral("String %1 should end with a \"'\".").arg(shown));
        return value.mid(1, close - 1);
      }
      case '<': {
        if (value.indexOf('>') != value.size() - 1)
          Fail(QStringLiteral("'Unicode' string %1 should end with a \">\".").arg(shown));
        // Each character becomes two bytes, low byte first: "<AB>" gives 41 00 42 00.
        QByteArray bytes;
        for (char c : value.mid(1, value.size() - 2)) {
          bytes.append(c);
          bytes.append('\0');
        }
        return bytes;
      }
      case '{': {
        const QByteArray hex = value.mid(1, value.size() - 2);
        if (value.indexOf('}') != value.size() - 1 || hex.size() % 2 != 0)
          Fail(QStringLiteral("%1 does not end on \"}\" or contains an odd number of characters.").arg(shown));
        const QByteArray bytes = QByteArray::fromHex(hex);
        // fromHex skips characters that are not hexadecimal instead of failing, so both the length
        // and the digits are checked.
        if (bytes.size() * 2 != hex.size() ||
            !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uchar(c)); }))
          Fail(QStringLiteral("%1 contains non-hexadecimal characters.").arg(shown));
        return bytes;
      }
      default: {
        const qsizetype open = value.indexOf('(');
        try {
          // Splits name(value): in "word(12)" the parenthesis is at 4 and the two characters from
          // 5 are the value.
          return TypedDataFromString(value.left(open), value.mid(open + 1, value.size() - open - 2));
        } catch (const EConvertError& e) {
          // A failed conversion is reported as EInvalidPath too, so callers see it like other
          // errors in a path.
          Fail(QStringLiteral("String %1 raised conversion error \"%2\".").arg(shown, e.Message()));
        }
      }
    }
  }

  // Reads the whole chunk into memory. Condition has made sure of the stream before it gets here.
  QByteArray ChunkBytes(PChunkItem c) const {
    const uint32_t size = iff_->GetChunkSize(c);
    QByteArray bytes(qsizetype(size), '\0');
    if (size > 0) iff_->ReadChunkData(c, bytes.data(), size);
    return bytes;
  }

  TIFFStream* iff_;
  const QByteArray& path_;
};

}  // namespace

TIFFNodeSet EvaluateIFFPath(TIFFStream* AIFF, const TIFFNodeSet& AContext, const QByteArray& APath) {
  return PathEvaluator(AIFF, APath).Evaluate(AContext, APath, 0, 0);
}

// Lists matching chunks below AChunk, each ahead of its own descendants; AChunk itself is not
// tested. A depth of 1 stops at the children, 0 finds nothing, and a negative depth is passed on
// unchanged and so has no limit.
TIFFNodeSet FindIFFChunks(PChunkItem AChunk, TFourCharsList AIDs, int32_t nDepth) {
  TIFFNodeSet found;
  if (!AChunk || nDepth == 0) return found;
  for (PChunkItem c = AChunk->pDeeper; c; c = c->pLower) {
    // Without IDs every container matches. The search goes on below a chunk whether it matched or
    // not.
    if (AIDs.size() == 0 ? IsContainer(c) : MatchesStdChunkIDs(c->sID, c->sTypeID, AIDs)) found.push_back(c);
    const TIFFNodeSet below = FindIFFChunks(c, AIDs, nDepth < 0 ? nDepth : nDepth - 1);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}
