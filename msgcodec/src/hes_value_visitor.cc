// The value visitor: values of any kind read by the codec's own readers (the scalar, string,
// binary, class and list classes) and reported instead of kept.
#include <msgcodec/hes_array.h>
#include <msgcodec/hes_class.h>
#include <msgcodec/hes_scalar.h>
#include <msgcodec/hes_string.h>
#include <msgcodec/hes_value_visitor.h>
#include <msgcodec/msgcodec_call.h>

#include "call_frame.h"
#include "error_text.h"
#include "wire.h"

using namespace msgcodec_internal;

CZavoHesValueVisitor::~CZavoHesValueVisitor() = default;
// Each callback does nothing and returns HES_OK by default, so a visitor overrides only what it
// needs. Any other return value stops the walk at once and becomes the walk's result.
int CZavoHesValueVisitor::OnCall(uint8_t, uint8_t, const CZavoHesName&) { return HES_OK; }
int CZavoHesValueVisitor::OnReply(uint8_t, uint8_t) { return HES_OK; }
int CZavoHesValueVisitor::OnMessageEnd() { return HES_OK; }
int CZavoHesValueVisitor::OnNull() { return HES_OK; }
int CZavoHesValueVisitor::OnBool(bool) { return HES_OK; }
int CZavoHesValueVisitor::OnInt(int32_t) { return HES_OK; }
int CZavoHesValueVisitor::OnLong(int64_t) { return HES_OK; }
int CZavoHesValueVisitor::OnDouble(double) { return HES_OK; }
int CZavoHesValueVisitor::OnDate(int64_t) { return HES_OK; }
int CZavoHesValueVisitor::OnString(const char16_t*, uint32_t) { return HES_OK; }
int CZavoHesValueVisitor::OnBinary(const char*, uint32_t) { return HES_OK; }
int CZavoHesValueVisitor::OnObjectStart(const CZavoHesName&) { return HES_OK; }
int CZavoHesValueVisitor::OnMember(const CZavoHesName&) { return HES_OK; }
int CZavoHesValueVisitor::OnObjectEnd() { return HES_OK; }
int CZavoHesValueVisitor::OnListStart(const CZavoHesName&, int32_t) { return HES_OK; }
int CZavoHesValueVisitor::OnListEnd() { return HES_OK; }

namespace {

// The namespace and item type reported for values whose type is not checked.
constexpr CZavoHesName kEmptyName{"", 0};

// levels: objects and lists already open around the value.
int VisitAny(CZavoInputParse& parse, CZavoHesValueVisitor& visitor, uint32_t levels);

// A member's value, read by the visitor.
class VisitedValue : public CZavoHesObject {
 public:
  VisitedValue(CZavoHesValueVisitor& visitor, uint32_t levels)
      : mVisitor(visitor), mLevels(levels) {}
  // Member values go through VisitAny at the object's levels, which already count the object.
  int Deserialize(CZavoInputParse& parse) override { return VisitAny(parse, mVisitor, mLevels); }

 private:
  CZavoHesValueVisitor& mVisitor;
  uint32_t mLevels;
};

// An object of any type: the class reader's start and member names, each value visited. The
// received type name is its class name, so that error texts name the class as received.
class VisitedObject : public CZavoHesClass {
 public:
  VisitedObject(CZavoHesValueVisitor& visitor, uint32_t levels)
      : mVisitor(visitor), mLevels(levels) {
    // With class-name checking off, an object of any received type is read.
    mVerifyClassName = false;
  }
  const CZavoHesName& Namespace() const override { return kEmptyName; }
  const CZavoHesName& ClassName() const override { return mType; }

  // The callbacks come in this order: OnObjectStart, then OnMember followed by that value's
  // callbacks for each member, then OnObjectEnd. A null object gives OnNull alone, and the first
  // error ends the read with no OnObjectEnd.
  int Deserialize(CZavoInputParse& parse) override {
    int rc = ReadObjectStart(parse, mType);
    if (rc != HES_OK) return rc;
    if (mIsNull) return mVisitor.OnNull();
    if ((rc = mVisitor.OnObjectStart(mType)) != HES_OK) return rc;
    for (;;) {
      const char* name = nullptr;
      uint32_t length = 0;
      bool end = false;
      if ((rc = ReadMemberName(parse, name, length, end)) != HES_OK) return rc;
      if (end) return mVisitor.OnObjectEnd();
      if ((rc = mVisitor.OnMember(CZavoHesName(name, length))) != HES_OK) return rc;
      VisitedValue value(mVisitor, mLevels);
      // The member is handed to a VisitedValue, so its value is reported rather than stored.
      if ((rc = DeserializeOneMember(name, length, value, parse)) != HES_OK) return rc;
    }
  }

 protected:
  // Does nothing: members here are not looked up by name but each goes to the VisitedValue given
  // in Deserialize.
  int HashMembers() override { return HES_OK; }

 private:
  CZavoHesValueVisitor& mVisitor;
  uint32_t mLevels;
  // Set by ReadObjectStart to the received type name; ClassName returns it.
  CZavoHesName mType{"", 0};
};

// A list of any item type: the list reader's start and end, each item visited, none kept.
class VisitedList : public CZavoHesArrayBase {
 public:
  VisitedList(CZavoHesValueVisitor& visitor, uint32_t levels) : mVisitor(visitor), mLevels(levels) {
    // Item class checking is off, and CreateItem refuses, because items are visited through
    // VisitAny instead of being built.
    mVerifyItemClass = false;
  }
  const CZavoHesName& ItemNamespace() const override { return kEmptyName; }
  const CZavoHesName& ItemClassName() const override { return kEmptyName; }
  int CreateItem(CZavoHesObject*&) override { return HES_E_NOT_SUPPORTED; }

  // Gives OnListStart with the received item type and count, then each item's callbacks, then
  // OnListEnd once ReadListEnd succeeds. A null list gives OnNull alone.
  int Deserialize(CZavoInputParse& parse) override {
    CZavoHesName itemType{"", 0};
    int32_t count = 0;
    int rc = ReadListStart(parse, itemType, count);
    if (rc != HES_OK) return rc;
    if (IsNull()) return mVisitor.OnNull();
    if ((rc = mVisitor.OnListStart(itemType, count)) != HES_OK) return rc;
    // The count is trusted but costs nothing: every item takes input bytes.
    for (int32_t i = 0; i < count; ++i) {
      if ((rc = VisitAny(parse, mVisitor, mLevels)) != HES_OK) return rc;
    }
    if ((rc = ReadListEnd(parse)) != HES_OK) return rc;
    return mVisitor.OnListEnd();
  }

 private:
  CZavoHesValueVisitor& mVisitor;
  uint32_t mLevels;
};

// Reads one Value, its marker included, and calls report only when the read succeeds.
template <class Value, class Report>
int VisitScalar(CZavoInputParse& parse, Report report) {
  Value value;
  const int rc = value.Deserialize(parse);
  return rc != HES_OK ? rc : report(value);
}

// Peeks at the marker to choose a reader, and that reader then reads the whole value. levels
// starts at 0 at the top and rises by one for each object or list entered; a value at
// kMaxSkipDepth is refused.
int VisitAny(CZavoInputParse& parse, CZavoHesValueVisitor& visitor, uint32_t levels) {
  CZavoInput& input = parse.Input();
  char marker = 0;
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Cannot get variable type", ZAVO_NO_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  // Each reader takes its own marker.
  input.PutBack(1);
  switch (marker) {
    case kNull:
      // Null has no reader, so its marker is consumed here.
      input.ReadByte(marker);
      return visitor.OnNull();
    case kTrue:
    case kFalse:
      return VisitScalar<CZavoHesBool>(parse,
                                       [&](const CZavoHesBool& v) { return visitor.OnBool(v); });
    case kInt:
      return VisitScalar<CZavoHesInt32>(parse,
                                        [&](const CZavoHesInt32& v) { return visitor.OnInt(v); });
    case kLong:
      return VisitScalar<CZavoHesInt64>(parse,
                                        [&](const CZavoHesInt64& v) { return visitor.OnLong(v); });
    case kDouble:
      return VisitScalar<CZavoHesDouble>(
          parse, [&](const CZavoHesDouble& v) { return visitor.OnDouble(v); });
    case kDate:
      return VisitScalar<CZavoHesDate>(parse, [&](const CZavoHesDate& v) {
        // The date passes through uint64_t into the signed int64_t that OnDate takes.
        return visitor.OnDate(static_cast<int64_t>(static_cast<uint64_t>(v)));
      });
    case kString:
    case kStringChunk:
      return VisitScalar<CZavoHesString>(
          parse, [&](CZavoHesString& v) { return visitor.OnString(v.GetData(), v.Length()); });
    case kBinary:
    case kBinaryChunk:
      return VisitScalar<CZavoHesBinary>(
          parse, [&](CZavoHesBinary& v) { return visitor.OnBinary(v.GetData(), v.Length()); });
    case kObject:
    case kList: {
      // Bounded like skipping: a run of nested markers cannot exhaust the stack.
      if (levels >= CZavoInputParse::kMaxSkipDepth) {
        input.ReadByte(marker);
        msgcodec_internal::AddNestingError(parse);
        return HES_E_FORMAT;
      }
      if (marker == kObject) {
        // levels + 1 counts this object for every value inside it.
        VisitedObject object(visitor, levels + 1);
        return object.Deserialize(parse);
      }
      VisitedList list(visitor, levels + 1);
      return list.Deserialize(parse);
    }
    default:
      // The unknown marker is consumed before the error is added.
      input.ReadByte(marker);
      msgcodec_internal::AddUnknownMarkerError(parse, marker);
      return HES_E_FORMAT;
  }
}

}  // namespace

int MsgCodecVisitValue(CZavoInputParse& parse, CZavoHesValueVisitor& visitor) {
  // A single value at the top, starting from levels 0.
  return VisitAny(parse, visitor, 0);
}

// Gives OnCall with the version and method name, then each value up to 'z' in turn, then
// OnMessageEnd. Any number of values may come before 'z', including none; input that ends before
// 'z' is a format error.
int MsgCodecVisitRequest(CZavoInputParse& parse, CZavoHesValueVisitor& visitor) {
  uint8_t major = 0, minor = 0;
  CZavoHesName method{"", 0};
  int rc = ReadCallHead(parse, major, minor, method);
  if (rc != HES_OK) return rc;
  if ((rc = visitor.OnCall(major, minor, method)) != HES_OK) return rc;
  CZavoInput& input = parse.Input();
  for (;;) {
    if (input.Remaining() == 0) {
      parse.AddToError("Failed to read the terminating 'z'", ZAVO_ADD_LAST_CHARS);
      return HES_E_FORMAT;
    }
    // A peek without consuming, so any byte other than 'z' is left for VisitAny to read as a whole
    // value.
    if (*input.Current() == kEnd) {
      const char* end;
      input.Extract(end, 1);
      return visitor.OnMessageEnd();
    }
    if ((rc = VisitAny(parse, visitor, 0)) != HES_OK) return rc;
  }
}

int MsgCodecVisitResponse(CZavoInputParse& parse, CZavoHesValueVisitor& visitor) {
  CZavoInput& input = parse.Input();
  const char* head;
  // Peeks at three bytes without consuming them. OnReply is sent only when they start with 'r';
  // MsgCodecReadResponse then reads them again and reports any error.
  if (input.GetDataAt(head, input.GetNumExtracted(), 3) == HES_OK && head[0] == kReply) {
    const int rc = visitor.OnReply(static_cast<uint8_t>(head[1]), static_cast<uint8_t>(head[2]));
    if (rc != HES_OK) return rc;
  }
  // The result starts at levels 1, counting itself.
  VisitedObject result(visitor, 1);
  const int rc = MsgCodecReadResponse(result, parse);
  return rc != HES_OK ? rc : visitor.OnMessageEnd();
}

// Dispatches on the first byte, peeked without consuming it: a call, a reply, or a bare value that
// is followed by OnMessageEnd.
int MsgCodecVisitMessage(CZavoInputParse& parse, CZavoHesValueVisitor& visitor) {
  CZavoInput& input = parse.Input();
  const char* first;
  if (input.GetDataAt(first, input.GetNumExtracted(), 1) != HES_OK) {
    parse.AddToError("Could not find data, while looking for the opening 'c' or 'r'",
                     ZAVO_NO_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (first[0] == kCall) return MsgCodecVisitRequest(parse, visitor);
  if (first[0] == kReply) return MsgCodecVisitResponse(parse, visitor);
  if (IsValueMarker(first[0])) {
    const int rc = MsgCodecVisitValue(parse, visitor);
    return rc != HES_OK ? rc : visitor.OnMessageEnd();
  }
  input.Extract(first, 1);
  parse.AddToError("Expected the opening 'c' or 'r', but got something else", ZAVO_ADD_LAST_CHARS);
  return HES_E_FORMAT;
}
