// List := "V" "t" length16 "[" item-type "l" count32 item[count] "z" | "N"
// item-type := namespace "." class-name, or class-name alone when the namespace is empty.
// count is big-endian and signed; a negative count (variable length) is not supported.
#include <msgcodec/hes_array.h>

#include <cstring>
#include <new>
#include <string_view>

#include "error_text.h"
#include "wire.h"

using namespace msgcodec_internal;

namespace {

// Gives a string_view over the name's text and length, so names can be joined into error text by
// AddError.
std::string_view View(const CZavoHesName& name) { return {name.Text(), name.Length()}; }

// Slots added by a growth beyond twice the old capacity (the first growth gives this many).
constexpr int32_t kGrowthSlots = 20;

}  // namespace

// Reset deletes every item the array holds; only then is the slot array itself freed.
CZavoHesArrayBase::~CZavoHesArrayBase() {
  Reset();
  delete[] mItems;
}

// Only sets the flag and cannot fail, so callers such as Add and ReadListStart return its HES_OK
// as their own result.
int CZavoHesArrayBase::SetNull(bool null) {
  mIsNull = null;
  return HES_OK;
}

// Never shrinks. The mCount live pointers are copied into the new slot array. When allocation
// fails, the old slots and capacity stay untouched.
int CZavoHesArrayBase::AllocateAtLeast(int slots) {
  if (slots <= mCapacity) return HES_OK;
  CZavoHesObject** items = new (std::nothrow) CZavoHesObject*[slots];
  if (items == nullptr) return HES_E_NO_MEMORY;
  if (mCount > 0) std::memcpy(items, mItems, sizeof(CZavoHesObject*) * mCount);
  delete[] mItems;
  mItems = items;
  mCapacity = slots;
  return HES_OK;
}

// The array takes ownership of item, and Reset later deletes it. Growth doubles and adds
// kGrowthSlots: capacity 0 becomes 20, then 60, then 140.
int CZavoHesArrayBase::Add(CZavoHesObject& item) {
  if (mCount == mCapacity) {
    // Keeps mCapacity * 2 + kGrowthSlots within int32 before it is computed.
    if (mCapacity > (INT32_MAX - kGrowthSlots) / 2) return HES_E_NO_MEMORY;
    const int rc = AllocateAtLeast(mCapacity * 2 + kGrowthSlots);
    if (rc != HES_OK) return rc;
  }
  mItems[mCount++] = &item;
  // Adding any item clears the null flag, so a list built by Add serializes as "V" and not "N".
  return SetNull(false);
}

// An out-of-range index yields null rather than an error.
CZavoHesObject* CZavoHesArrayBase::GetAt(int index) const {
  if (index < 0 || index >= mCount) return nullptr;
  return mItems[index];
}

// Items are deleted from last to first. The slot capacity is kept, and the list ends empty and not
// null.
void CZavoHesArrayBase::Reset() {
  while (mCount > 0) delete mItems[--mCount];
  SetNull(false);
}

int CZavoHesArrayBase::Serialize(CZavoOutput& output) const {
  if (mIsNull) return output.Append(kNull);
  const CZavoHesName& ns = ItemNamespace();
  const CZavoHesName& name = ItemClassName();
  // Counts the item-type bytes: "[", namespace, "." and class name. For example, namespace "net"
  // and class "Cell" give 1 + 3 + 1 + 4 = 9.
  const uint64_t length = (ns.IsEmpty() ? 0 : uint64_t{ns.Length()} + 1) + name.Length() + 1;
  // Checked before anything is written, so an oversized name leaves output unchanged.
  if (length > kMaxLength16) return HES_E_BAD_ARGUMENT;
  // "V" "t" length "[" type "l" count, in one piece.
  char* at = output.ReserveAppend(static_cast<uint32_t>(4 + length + kInt32Size));
  if (at == nullptr) return HES_E_NO_MEMORY;
  *at++ = kList;
  *at++ = kType;
  StoreBig16(at, static_cast<uint32_t>(length));
  at += 2;
  *at++ = kListItemType;
  if (!ns.IsEmpty()) {
    std::memcpy(at, ns.Text(), ns.Length());
    at += ns.Length();
    *at++ = '.';
  }
  std::memcpy(at, name.Text(), name.Length());
  at += name.Length();
  *at++ = kListLength;
  StoreBig32(at, static_cast<uint32_t>(mCount));
  // The header becomes data only here. If an item fails later, the header and the items written so
  // far stay in output, since nothing is cut back.
  output.CommitAppend(at + 4);
  int rc;
  for (int32_t i = 0; i < mCount; ++i) {
    if ((rc = mItems[i]->Serialize(output)) != HES_OK) return rc;
  }
  return output.Append(kEnd);
}

// Reads everything up to and including the count. On "N" it sets null and returns HES_OK with
// count 0. itemType is set only on full success.
int CZavoHesArrayBase::ReadListStart(CZavoInputParse& parse, CZavoHesName& itemType,
                                     int32_t& count) {
  count = 0;
  CZavoInput& input = parse.Input();
  char marker = 0;
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to get array content indicator", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (marker == kNull) return SetNull(true);
  if (marker != kList) {
    parse.AddToError("Expected array content indicator ('V' or 'N') but got something else",
                     ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  SetNull(false);
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to read array item type", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (marker != kType) {
    parse.AddToError("Expected 't' and then type length (of array item), but got something else",
                     ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  const char* bytes;
  int rc = input.Extract(bytes, 2);
  if (rc != HES_OK) {
    parse.AddToError("Failed to get array item's class name length (after 't')",
                     ZAVO_ADD_LAST_CHARS);
    return rc;
  }
  const uint32_t length = LoadBig16(bytes);
  // Refusing length 0 also guarantees that type[0] below lies inside the extracted bytes.
  if (length == 0) {
    parse.AddToError("Anonymous lists not supported", ZAVO_ADD_LAST_CHARS);
    return HES_E_NOT_SUPPORTED;
  }
  const char* type;
  if ((rc = input.Extract(type, length)) != HES_OK) {
    parse.AddToError("Failed to read item's class name", ZAVO_ADD_LAST_CHARS);
    return rc;
  }
  if (type[0] != kListItemType) {
    parse.AddToError("Expected list item class name to start with with '[', but it didn't",
                     ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  // With verification on, the name after "[" must match the declared item class. The error quotes
  // both sides, for example: Expected item class "net.Cell[]" but got "[other.Cell".
  if (mVerifyItemClass &&
      !CZavoHesClass::MatchTypeName(ItemNamespace(), ItemClassName(), type + 1, length - 1)) {
    const std::string_view received(type, length);
    if (ItemNamespace().IsEmpty()) {
      AddError(
          parse, kLastChars,
          {"Expected item class \"", View(ItemClassName()), "[]\" but got \"", received, "\""});
    } else {
      AddError(parse, kLastChars,
               {"Expected item class \"", View(ItemNamespace()), ".", View(ItemClassName()),
                "[]\" but got \"", received, "\""});
    }
    return HES_E_FORMAT;
  }
  if ((rc = input.Extract(bytes, 1)) != HES_OK) {
    parse.AddToError("Failed to read array length indicator", ZAVO_ADD_LAST_CHARS);
    return rc;
  }
  if (bytes[0] != kListLength) {
    parse.AddToError("Expected 'l' and then array length , but got something else",
                     ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  if ((rc = input.Extract(bytes, 4)) != HES_OK) {
    parse.AddToError("Failed to read array length indicator", ZAVO_ADD_LAST_CHARS);
    return rc;
  }
  // The count is read as signed, so 0xFFFFFFFF becomes -1 and is refused.
  count = static_cast<int32_t>(LoadBig32(bytes));
  if (count < 0) {
    parse.AddToError(
        "Got negative length, indicating variable length list, which is currently not supported",
        ZAVO_ADD_LAST_CHARS);
    return HES_E_NOT_SUPPORTED;
  }
  // The stored type leaves out the leading "[".
  itemType = CZavoHesName(type + 1, length - 1);
  return HES_OK;
}

int CZavoHesArrayBase::Deserialize(CZavoInputParse& parse) {
  // Old items are dropped first, so a failed read leaves the array empty.
  Reset();
  CZavoHesName itemType{"", 0};
  int32_t count = 0;
  int rc = ReadListStart(parse, itemType, count);
  if (rc != HES_OK || mIsNull) return rc;
  // The count is trusted, but never beyond the input: each item takes at least one byte ("N"),
  // so slots are reserved at once for no more items than the rest of the input could hold
  // (and no fewer than the first growth of Add would give).
  const uint32_t remaining = parse.Input().Remaining();
  // For example, a count of 1000000 with 300 bytes left reserves 300 slots, and a count of 5
  // reserves 20.
  int32_t most = static_cast<uint32_t>(count) < remaining ? count : static_cast<int32_t>(remaining);
  if (most > 0 && most < kGrowthSlots) most = kGrowthSlots;
  if (most > mCapacity && (rc = AllocateAtLeast(most)) != HES_OK) return rc;
  // The loop still runs count times. If the input runs short, an item's Deserialize fails and ends
  // the read.
  for (int32_t i = 0; i < count; ++i) {
    CZavoHesObject* item = nullptr;
    if ((rc = CreateItem(item)) != HES_OK) return rc;
    rc = item->Deserialize(parse);
    if (rc == HES_OK) rc = Add(*item);
    // A failed item is not yet owned by the array, so it is deleted here, and Reset deletes the
    // items already added.
    if (rc != HES_OK) {
      delete item;
      Reset();
      return rc;
    }
  }
  // After exactly count items, the closing "z" must follow.
  return ReadListEnd(parse);
}

// Takes one byte either way. Any byte other than "z" is a format error, and that byte stays
// consumed.
int CZavoHesArrayBase::ReadListEnd(CZavoInputParse& parse) {
  const char* bytes;
  int rc;
  if ((rc = parse.Input().Extract(bytes, 1)) != HES_OK) {
    parse.AddToError("Failed to read array's terminating 'z'", ZAVO_ADD_LAST_CHARS);
    return rc;
  }
  if (bytes[0] != kEnd) {
    parse.AddToError("Expected array's terminating 'z', but got something else",
                     ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  return HES_OK;
}
