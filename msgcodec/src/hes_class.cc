// Object := "M" "t" length16 type-name ("S" length16 member-name value)* "z" | "N"
// type-name := namespace "." class-name, or class-name alone when the namespace is empty.
// Members are written in table order and read in any order; unknown members are skipped.
#include <msgcodec/hes_class.h>
#include <msgcodec/hes_string.h>

#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "error_text.h"
#include "value_writers.h"
#include "wire.h"

using namespace msgcodec_internal;

namespace {

// Wraps the name's text and length without copying, so names compare by string_view equality and
// need no terminator.
std::string_view View(const CZavoHesName& name) { return {name.Text(), name.Length()}; }

bool IsFixed(CZavoHesMemberKind kind) {
  // This is a range test on the enumeration, so it relies on declaration order. Every kind from
  // kBool through kDate is a fixed-size scalar whose value is patched into the class template;
  // other kinds are written by their own writers.
  return kind >= CZavoHesMemberKind::kBool && kind <= CZavoHesMemberKind::kDate;
}

// Equality of short runs (member heads) without a call: 8-byte words, the last one overlapping.
bool EqualShort(const char* a, const char* b, uint32_t n) {
  if (n < 8) {
    for (uint32_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  uint64_t x, y;
  // The test is i + 8 < n rather than <=, so the last full or partial word is always left to the
  // overlapping compare below.
  for (uint32_t i = 0; i + 8 < n; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  // The last word overlaps the earlier ones when n is not a multiple of 8. For n = 13 the loop
  // compares bytes 0..7 and this compares bytes 5..12.
  std::memcpy(&x, a + n - 8, 8);
  std::memcpy(&y, b + n - 8, 8);
  return x == y;
}

// True when the n bytes at in equal the template's wherever the mask is set. REQUIRES: n bytes
// readable at in, tpl and mask.
bool MatchesTemplate(const char* in, const char* tpl, const char* mask, uint32_t n) {
#if defined(__SSE2__)
  // XOR finds the bytes that differ and AND keeps only the masked ones. Each 16-byte block ORs its
  // result into diff, and the last block overlaps the others the way EqualShort does.
  if (n >= 16) {
    __m128i diff = _mm_setzero_si128();
    auto add = [&](uint32_t i) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tpl + i));
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
      diff = _mm_or_si128(diff, _mm_and_si128(_mm_xor_si128(a, b), m));
    };
    for (uint32_t i = 0; i + 16 < n; i += 16) add(i);
    add(n - 16);
    // The movemask of a byte-wise compare against zero is 0xFFFF only when all 16 bytes of diff
    // are zero, which means every masked byte agreed.
    return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xFFFF;
  }
#endif
  // This is the same accumulation in 8-byte words, or byte by byte below 8 bytes. Any bit left in
  // diff is a masked difference.
  uint64_t diff = 0;
  if (n >= 8) {
    uint64_t a, b, m;
    auto add = [&](uint32_t i) {
      std::memcpy(&a, in + i, 8);
      std::memcpy(&b, tpl + i, 8);
      std::memcpy(&m, mask + i, 8);
      diff |= (a ^ b) & m;
    };
    for (uint32_t i = 0; i + 8 < n; i += 8) add(i);
    add(n - 8);
  } else {
    for (uint32_t i = 0; i < n; ++i) diff |= static_cast<uint8_t>((in[i] ^ tpl[i]) & mask[i]);
  }
  return diff == 0;
}

// "S" length name.
char* PutMemberHead(char* at, const CZavoHesName& name) {
  *at++ = kString;
  // The length is a big-endian 16-bit field after the 'S' marker. Both callers in this file check
  // the name against kMaxLength16 first.
  StoreBig16(at, name.Length());
  std::memcpy(at + 2, name.Text(), name.Length());
  return at + 2 + name.Length();
}

}  // namespace

// Only the blocks holding the member entries are freed; the member objects the entries point at
// are left alone.
CZavoHesClass::~CZavoHesClass() { ClearMemberHash(); }

// This always succeeds. A null class then serializes as the single byte 'N'.
int CZavoHesClass::SetNull(bool null) {
  mIsNull = null;
  return HES_OK;
}

// With this body, CreateMemberHash gets an error, frees whatever was built and passes the code on.
// Serialize and Deserialize then fail unless a member list or class table is already present.
int CZavoHesClass::HashMembers() { return HES_E_NOT_SUPPORTED; }

// This header sits in front of its entries in one allocation. Entry(i) indexes past the header
// (this + 1), so a block is allocated as header plus capacity entries and freed with a single
// operator delete.
struct CZavoHesClass::MemberBlock {
  MemberBlock* next;
  uint32_t capacity;
  uint32_t used;
  CZavoMemberData* Entry(uint32_t i) { return reinterpret_cast<CZavoMemberData*>(this + 1) + i; }
};

namespace {
// Room per block when nobody said how many members are coming.
constexpr uint32_t kDefaultBlockEntries = 8;
}  // namespace

int CZavoHesClass::ReserveMembers(uint32_t count) {
  // Only a reservation made before any block exists takes effect, and a count of zero allocates
  // nothing. Later growth comes from InsertMember's eight-entry blocks.
  if (mMemberBlocks != nullptr || count == 0) return HES_OK;
  // Because this is nothrow new, running out of memory shows up as HES_E_NO_MEMORY rather than as
  // an exception.
  void* raw = ::operator new(sizeof(MemberBlock) + sizeof(CZavoMemberData) * count, std::nothrow);
  if (raw == nullptr) return HES_E_NO_MEMORY;
  mMemberBlocks = new (raw) MemberBlock{nullptr, count, 0};
  return HES_OK;
}

int CZavoHesClass::InsertMember(const CZavoHesName& name, CZavoHesObject& member) {
  MemberBlock* block = mMemberBlocks;
  // A new block is pushed in front of the older ones only when the newest is full. Entry order
  // comes from the mNext chain, not from block order.
  if (block == nullptr || block->used == block->capacity) {
    void* raw = ::operator new(sizeof(MemberBlock) + sizeof(CZavoMemberData) * kDefaultBlockEntries,
                               std::nothrow);
    if (raw == nullptr) return HES_E_NO_MEMORY;
    block = new (raw) MemberBlock{mMemberBlocks, kDefaultBlockEntries, 0};
    mMemberBlocks = block;
  }
  // The entry is placement-constructed in the block's next free slot. It keeps pointers to the
  // name and the member, so both must outlive the list.
  CZavoMemberData* entry = new (block->Entry(block->used++)) CZavoMemberData(&name, &member);
  // The first insert sets the head and later inserts append. FindMember and SerializeMembers
  // therefore see members in insertion order.
  if (mLastMember == nullptr) {
    mFirstMember = entry;
  } else {
    mLastMember->mNext = entry;
  }
  mLastMember = entry;
  return HES_OK;
}

// ---- the table of a declared class ----

CZavoHesClassTable::CZavoHesClassTable(const CZavoHesName& ns, const CZavoHesName& className,
                                       CZavoHesMemberSlot* slots, uint32_t count,
                                       CZavoHesStep* steps, CZavoHesValuePatch* patches,
                                       char* bytes, char* mask, uint32_t byteRoom)
    : mSlots(slots),
      mCount(count),
      mSteps(steps),
      mPatches(patches),
      mTemplate(bytes),
      mMask(mask) {
  // The object's bytes as the class writes them, values left as zeros. ZAVO_HES_CLASS sized the
  // room for the longest form of every member.
  const uint64_t typeLength = (ns.IsEmpty() ? 0 : uint64_t{ns.Length()} + 1) + className.Length();
  // An overlong type name returns before mUsable is set, so UseClassTable falls back to its
  // callback.
  if (typeLength > kMaxLength16) return;
  char* at = bytes;
  char* const end = bytes + byteRoom;
  *at++ = kObject;
  *at++ = kType;
  StoreBig16(at, static_cast<uint32_t>(typeLength));
  at += 2;
  if (!ns.IsEmpty()) {
    std::memcpy(at, ns.Text(), ns.Length());
    at += ns.Length();
    *at++ = '.';
  }
  std::memcpy(at, className.Text(), className.Length());
  at += className.Length();
  // For namespace "a" and class "P" the head is 'M', 't', two length bytes and "a.P", so
  // mTypeHeadLength is 7.
  mTypeHeadLength = static_cast<uint32_t>(at - bytes);

  // A step ends after the head of each member that is not a scalar, and at the end.
  uint32_t patchCount = 0;
  uint32_t first = 0;  // the first slot of the step being built
  // endStep closes a step that spans the template from the previous step's end to the current
  // write position. It collects that step's slot patches into one contiguous range ordered as
  // 32-bit, then 64-bit, then bool, so each group's start index is also the previous group's end.
  auto endStep = [&](uint32_t endSlot, int32_t member) {
    CZavoHesStep& step = steps[mStepCount];
    step.mFrom = mStepCount == 0 ? 0 : steps[mStepCount - 1].mTo;
    step.mTo = static_cast<uint32_t>(at - bytes);
    step.mFirstSlot = first;
    step.mMember = member;
    const CZavoHesMemberKind groups[] = {CZavoHesMemberKind::kNum32, CZavoHesMemberKind::kInt64,
                                         CZavoHesMemberKind::kBool};
    uint32_t* starts[] = {&step.mPatches32, &step.mPatches64, &step.mPatchesBool};
    for (int g = 0; g < 3; ++g) {
      *starts[g] = patchCount;
      for (uint32_t k = first; k < endSlot; ++k) {
        CZavoHesMemberKind kind = slots[k].mKind;
        // Doubles and dates join the 64-bit group because their values are stored as raw 64-bit
        // patterns, the same way an int64's are.
        if (kind == CZavoHesMemberKind::kDouble || kind == CZavoHesMemberKind::kDate) {
          kind = CZavoHesMemberKind::kInt64;
        }
        if (kind == groups[g]) patches[patchCount++] = {slots[k].mValueAt, slots[k].mOffset};
      }
    }
    step.mPatchesEnd = patchCount;
    ++mStepCount;
    // The next step begins after the non-scalar slot that ended this one.
    first = endSlot + 1;
  };
  for (uint32_t i = 0; i < count; ++i) {
    CZavoHesMemberSlot& slot = slots[i];
    // The room needed is 3 bytes for 'S' and the length, the name, and 9 bytes for the longest
    // scalar (a marker plus 8 value bytes). If room is short, construction stops with the table
    // unusable.
    if (slot.mName->Length() > kMaxLength16 || end - at < 3 + slot.mName->Length() + 9) return;
    slot.mHeadAt = static_cast<uint32_t>(at - bytes);
    at = PutMemberHead(at, *slot.mName);
    switch (slot.mKind) {
      case CZavoHesMemberKind::kBool:
        // A bool's value is the marker byte itself ('T' or 'F'). For numbers, mValueAt is one past
        // the marker, so the marker stays among the compared bytes.
        slot.mValueAt = static_cast<uint32_t>(at - bytes);
        *at++ = kFalse;
        break;
      case CZavoHesMemberKind::kNum32:
        slot.mValueAt = static_cast<uint32_t>(at - bytes) + 1;
        at = PutInt32(at, 0);
        break;
      case CZavoHesMemberKind::kInt64:
      case CZavoHesMemberKind::kDouble:
      case CZavoHesMemberKind::kDate:
        slot.mValueAt = static_cast<uint32_t>(at - bytes) + 1;
        at = PutInt64(at,
                      slot.mKind == CZavoHesMemberKind::kInt64    ? kLong
                      : slot.mKind == CZavoHesMemberKind::kDouble ? kDouble
                                                                  : kDate,
                      0);
        break;
      default:
        // Written by its own writer after the head: the step ends here.
        slot.mValueAt = static_cast<uint32_t>(at - bytes);
        // A non-scalar has no value bytes in the template: mValueAt and mEnd both sit right after
        // its head, and this slot becomes the member that ends the step.
        endStep(i, static_cast<int32_t>(i));
        break;
    }
    slot.mEnd = static_cast<uint32_t>(at - bytes);
    // Every earlier name is compared with this one. Any repeat clears mUniqueNames, which turns
    // off in-order reading in DeserializeMembers.
    for (uint32_t j = 0; j < i; ++j) {
      if (slots[j].mName->Equals(slot.mName->Text(), slot.mName->Length())) mUniqueNames = false;
    }
  }
  // If no byte is left for the closing 'z', the table stays unusable.
  if (at == end) return;
  *at++ = kEnd;
  // The last step runs through the 'z' and has no member, marked by -1.
  endStep(count, -1);
  // Reading compares everything but the values.
  std::memset(mask, '\xFF', at - bytes);
  for (uint32_t i = 0; i < count; ++i) {
    if (IsFixed(slots[i].mKind))
      std::memset(mask + slots[i].mValueAt, 0, slots[i].mEnd - slots[i].mValueAt);
  }
  mUsable = true;
}

int CZavoHesClass::UseClassTable(const CZavoHesClassTable& table, int (*own)(CZavoHesClass&)) {
  // An unusable table hands the class to the caller's own fallback and returns its result.
  if (!table.Usable()) return own(*this);
  // The table is kept by address, so it must outlive every later Serialize or Deserialize of this
  // class.
  mTable = &table;
  return HES_OK;
}

int CZavoHesClass::CreateMemberHash() const {
  // If a member list or a table is already present, there is nothing to build.
  if (mFirstMember != nullptr || mTable != nullptr) return HES_OK;
  // Building the table changes only the table; the members stay untouched.
  const int rc = const_cast<CZavoHesClass*>(this)->HashMembers();
  // A table left half built would be taken for a whole one next time.
  if (rc != HES_OK) ClearMemberHash();
  return rc;
}

void CZavoHesClass::ClearMemberHash() const {
  // The entries are trivially destructible: freeing their blocks frees them.
  static_assert(std::is_trivially_destructible_v<CZavoMemberData>);
  // Each block in the chain is freed. Resetting the list ends and dropping the table means the
  // next CreateMemberHash starts from scratch.
  while (mMemberBlocks != nullptr) {
    MemberBlock* next = mMemberBlocks->next;
    ::operator delete(mMemberBlocks);
    mMemberBlocks = next;
  }
  mFirstMember = mLastMember = nullptr;
  mTable = nullptr;
}

CZavoMemberData* CZavoHesClass::FindMember(const char* name, uint32_t length) const {
  // This is a linear search in insertion order, so with a repeated name the first inserted entry
  // wins. nullptr means the name is unknown, and the caller skips the value.
  for (CZavoMemberData* entry = mFirstMember; entry != nullptr; entry = entry->mNext) {
    if (entry->mName->Equals(name, length)) return entry;
  }
  return nullptr;
}

void CZavoHesClass::NullifyAllMembers() {
  if (mTable != nullptr) {
    // The members that are not scalars are those that end the steps.
    for (uint32_t s = 0; s < mTable->mStepCount; ++s) {
      const int32_t index = mTable->mSteps[s].mMember;
      // Index -1 marks the final step, which holds only scalars and the 'z'.
      if (index < 0) continue;
      const CZavoHesMemberSlot& slot = mTable->mSlots[index];
      CZavoHesObject* member = MemberAt(slot);
      // The qualified calls go straight to the String and Binary versions without a virtual
      // lookup. Every other kind goes through member->SetNull.
      if (slot.mKind == CZavoHesMemberKind::kString) {
        static_cast<CZavoHesString*>(member)->CZavoHesString::SetNull(true);
      } else if (slot.mKind == CZavoHesMemberKind::kBinary) {
        static_cast<CZavoHesBinary*>(member)->CZavoHesBinary::SetNull(true);
      } else {
        member->SetNull(true);
      }
    }
    return;
  }
  for (CZavoMemberData* entry = mFirstMember; entry != nullptr; entry = entry->mNext) {
    entry->mMember->SetNull(true);  // scalars refuse and keep their value
  }
}

bool CZavoHesClass::MatchTypeName(const CZavoHesName& ns, const CZavoHesName& className,
                                  const char* received, uint32_t length) {
  const std::string_view r(received, length);
  // With an empty namespace, only an exact class-name match counts.
  if (ns.IsEmpty()) return r == View(className);
  // This checks without building the joined name. For namespace "a" and class "P", the received
  // name must be 3 bytes long, end in "P", have '.' at index 1 and start with "a".
  return r.size() == uint64_t{ns.Length()} + 1 + className.Length() &&
         r.substr(r.size() - className.Length()) == View(className) && r[ns.Length()] == '.' &&
         r.substr(0, ns.Length()) == View(ns);
}

// ---- writing ----

int CZavoHesClass::Serialize(CZavoOutput& output) const {
  // A null object is written as the single byte 'N' and nothing else.
  if (mIsNull) return output.Append(kNull);
  int rc = CreateMemberHash();
  if (rc != HES_OK) return rc;
  // With a table, one pass writes the whole template, type head and 'z' included. Without one, the
  // output is the head, then members in list order, then 'z'.
  if (mTable != nullptr) return SerializeByTable(output, 0, UINT32_MAX);
  if ((rc = StartSerialize(output)) != HES_OK) return rc;
  if ((rc = SerializeMembers(output)) != HES_OK) return rc;
  return EndSerialize(output);
}

int CZavoHesClass::StartSerialize(CZavoOutput& output) const {
  const CZavoHesName& ns = Namespace();
  const CZavoHesName& name = ClassName();
  const uint64_t length = (ns.IsEmpty() ? 0 : uint64_t{ns.Length()} + 1) + name.Length();
  // The joined type name must fit the 16-bit length field; otherwise nothing is written.
  if (length > kMaxLength16) return HES_E_BAD_ARGUMENT;
  // Four bytes cover 'M', 't' and the length, plus the name itself; for "a.P" that makes 7 bytes.
  char* at = output.ReserveAppend(static_cast<uint32_t>(length + 4));
  if (at == nullptr) return HES_E_NO_MEMORY;
  *at++ = kObject;
  *at++ = kType;
  StoreBig16(at, static_cast<uint32_t>(length));
  at += 2;
  if (!ns.IsEmpty()) {
    std::memcpy(at, ns.Text(), ns.Length());
    at += ns.Length();
    *at++ = '.';
  }
  std::memcpy(at, name.Text(), name.Length());
  output.CommitAppend(at + name.Length());
  return HES_OK;
}

int CZavoHesClass::EndSerialize(CZavoOutput& output) const { return output.Append(kEnd); }

int CZavoHesClass::SerializeMembers(CZavoOutput& output) const {
  if (mTable != nullptr) {
    // The range starts after the type head and stops one byte short of the last step's end, where
    // 'z' sits. This lets StartSerialize and EndSerialize wrap the members.
    return SerializeByTable(output, mTable->mTypeHeadLength,
                            mTable->mSteps[mTable->mStepCount - 1].mTo - 1);
  }
  // A class with neither table nor listed members is a state error, not an empty object.
  if (mFirstMember == nullptr) return HES_E_STATE;
  for (const CZavoMemberData* entry = mFirstMember; entry != nullptr; entry = entry->mNext) {
    const int rc =
        SerializeOneMember(entry->mName->Text(), entry->mName->Length(), *entry->mMember, output);
    if (rc != HES_OK) return rc;
  }
  return HES_OK;
}

// The template bytes from..to of the class table: heads and markers copied a run at a time,
// scalar values stored into them, other members written by their own writers between runs.
int CZavoHesClass::SerializeByTable(CZavoOutput& output, uint32_t from, uint32_t to) const {
  const CZavoHesClassTable& table = *mTable;
  const char* object = reinterpret_cast<const char*>(this);
  for (uint32_t s = 0; s < table.mStepCount; ++s) {
    const CZavoHesStep& step = table.mSteps[s];
    // Each step's template run is clipped to [from, to), and its non-scalar member, if any, is
    // written afterwards.
    const uint32_t begin = step.mFrom > from ? step.mFrom : from;
    const uint32_t end = step.mTo < to ? step.mTo : to;
    if (end > begin) {
      char* at = output.ReserveAppend(end - begin);
      if (at == nullptr) return HES_E_NO_MEMORY;
      std::memcpy(at, table.mTemplate + begin, end - begin);
      // Values go where the template holds them: base + their place in the template.
      char* const base = at - begin;
      // The three patch groups are contiguous, so one pointer walks them all: 32-bit up to
      // mPatches64, then 64-bit up to mPatchesBool, then bools up to mPatchesEnd. mOffset is the
      // member's byte offset inside this object.
      const CZavoHesValuePatch* patch = table.mPatches + step.mPatches32;
      for (const CZavoHesValuePatch* last = table.mPatches + step.mPatches64; patch != last;
           ++patch) {
        const auto* member = static_cast<const CZavoHesNum32*>(
            reinterpret_cast<const CZavoHesObject*>(object + patch->mOffset));
        StoreBig32(base + patch->mAt, static_cast<uint32_t>(member->Bits()));
      }
      for (const CZavoHesValuePatch* last = table.mPatches + step.mPatchesBool; patch != last;
           ++patch) {
        const auto* member = static_cast<const CZavoHesNum64*>(
            reinterpret_cast<const CZavoHesObject*>(object + patch->mOffset));
        StoreBig64(base + patch->mAt, member->Bits());
      }
      for (const CZavoHesValuePatch* last = table.mPatches + step.mPatchesEnd; patch != last;
           ++patch) {
        const auto* member = static_cast<const CZavoHesBool*>(
            reinterpret_cast<const CZavoHesObject*>(object + patch->mOffset));
        // The bool overwrites the template's 'F' byte itself.
        base[patch->mAt] = *member ? kTrue : kFalse;
      }
      output.CommitAppend(at + (end - begin));
    }
    // The member's head came with the run just copied, so only its value is written here.
    if (step.mMember >= 0) {
      const int rc = WriteTableMember(table.mSlots[step.mMember], output);
      if (rc != HES_OK) return rc;
    }
  }
  return HES_OK;
}

int CZavoHesClass::WriteTableMember(const CZavoHesMemberSlot& slot, CZavoOutput& output) const {
  const CZavoHesObject* member = MemberAt(slot);
  switch (slot.mKind) {
    case CZavoHesMemberKind::kString: {
      // The common case straight in (taken back at a surrogate, as the string's own Serialize
      // does), anything else by the string itself.
      const auto* text = static_cast<const CZavoHesString*>(member);
      const char16_t* units;
      const uint32_t length = text->Data(units);
      const uint32_t saved = output.DataSize();
      int rc;
      // If PutStringInRoom returns false, the string's own Serialize writes it. If it returns
      // true, rc is final, and on failure the output is cut back to its size before the attempt.
      if (!text->IsNull() && PutStringInRoom(output, units, length, rc)) {
        if (rc != HES_OK) output.SetDataSize(saved);
        return rc;
      }
      return text->CZavoHesString::Serialize(output);
    }
    case CZavoHesMemberKind::kBinary: {
      const auto* bytes = static_cast<const CZavoHesBinary*>(member);
      const char* data;
      const uint32_t length = bytes->Data(data);
      // A false result leaves the binary to its own Serialize.
      if (!bytes->IsNull() && PutBinaryInRoom(output, data, length)) return HES_OK;
      return bytes->CZavoHesBinary::Serialize(output);
    }
    default:
      return member->Serialize(output);
  }
}

int CZavoHesClass::SerializeOneMember(const char* name, uint32_t nameLength,
                                      const CZavoHesObject& member, CZavoOutput& output) const {
  // The member is written as 'S', a 16-bit length and the name, followed by the member's own form.
  if (nameLength > kMaxLength16) return HES_E_BAD_ARGUMENT;
  char* at = output.ReserveAppend(3 + nameLength);
  if (at == nullptr) return HES_E_NO_MEMORY;
  output.CommitAppend(PutMemberHead(at, CZavoHesName(name, nameLength)));
  return member.Serialize(output);
}

// ---- reading ----

void CZavoHesClass::AppendClassNameToError(CZavoInputParse& parse) {
  const CZavoHesName& ns = Namespace();
  // This appends `class "P"`, or `class "a.P"` when there is a namespace.
  if (ns.IsEmpty()) {
    AddError(parse, 0, {"class \"", View(ClassName()), "\""});
  } else {
    AddError(parse, 0, {"class \"", View(ns), ".", View(ClassName()), "\""});
  }
}

int CZavoHesClass::Deserialize(CZavoInputParse& parse) {
  int rc = CreateMemberHash();
  if (rc != HES_OK) return rc;
  // The fast path needs both a table and name checking. With checking off, the generic start reads
  // the head.
  if (mTable != nullptr && mVerifyClassName) {
    // "M" "t" length type-name exactly as the class writes it: a head read and a name checked.
    CZavoInput& input = parse.Input();
    const uint32_t head = mTable->mTypeHeadLength;
    // Only a type head that matches the class's own byte for byte takes this path. Anything else,
    // including 'N' or a short input, goes to StartDeserialize.
    if (input.Remaining() >= head && std::memcmp(input.Current(), mTable->mTemplate, head) == 0) {
      const char* bytes;
      input.Extract(bytes, head);
      SetNull(false);
      return DeserializeMembers(parse);
    }
  }
  if ((rc = StartDeserialize(parse)) != HES_OK) return rc;
  // A null object ends right after its 'N'.
  if (mIsNull) return HES_OK;
  return DeserializeMembers(parse);
}

int CZavoHesClass::StartDeserialize(CZavoInputParse& parse) {
  // received stays empty when the object turns out to be 'N'.
  CZavoHesName received{"", 0};
  const int rc = ReadObjectStart(parse, received);
  // The name is checked only for a non-null object and only when checking is on.
  if (rc != HES_OK || mIsNull || !mVerifyClassName) return rc;
  return VerifyExpectedClassName(parse, received.Text(), received.Length());
}

int CZavoHesClass::ReadObjectStart(CZavoInputParse& parse, CZavoHesName& typeName) {
  CZavoInput& input = parse.Input();
  char marker = 0;
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to get content indicator ('M' or 'N')", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  // 'N' marks the object null, and SetNull's HES_OK ends the start successfully.
  if (marker == kNull) return SetNull(true);
  if (marker != kObject) {
    parse.AddToError("Expected 'M' or 'N' but got something else", ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  SetNull(false);
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("Failed to get class type indicator ('t')", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  if (marker != kType) {
    parse.AddToError("Expected 't' and then length but got something else", ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  const char* bytes;
  int rc = input.Extract(bytes, 2);
  if (rc != HES_OK) {
    parse.AddToError("Failed to get class name length (after 't')", ZAVO_ADD_LAST_CHARS);
    return rc;
  }
  // The name is the 16-bit big-endian length followed by exactly that many name bytes.
  const uint32_t length = LoadBig16(bytes);
  if ((rc = input.Extract(bytes, length)) != HES_OK) {
    parse.AddToError("Failed to get read class name", ZAVO_ADD_LAST_CHARS);
    return rc;
  }
  typeName = CZavoHesName(bytes, length);
  return HES_OK;
}

int CZavoHesClass::VerifyExpectedClassName(CZavoInputParse& parse, const char* name,
                                           uint32_t length) {
  const CZavoHesName& ns = Namespace();
  if (MatchTypeName(ns, ClassName(), name, length)) return HES_OK;
  const std::string_view received(name, length);
  // For example: Expected class "a.P" but got "b.P".
  if (ns.IsEmpty()) {
    AddError(parse, kLastChars,
             {"Expected class \"", View(ClassName()), "\" but got \"", received, "\""});
  } else {
    AddError(
        parse, kLastChars,
        {"Expected class \"", View(ns), ".", View(ClassName()), "\" but got \"", received, "\""});
  }
  return HES_E_FORMAT;
}

int CZavoHesClass::EndDeserialize(CZavoInputParse& parse) {
  char marker = 0;
  if (parse.Input().ReadByte(marker) != HES_OK) {
    // The last chars come right after the fixed text, before the class context.
    parse.AddToError("Failed to read terminating 'z' for ", ZAVO_ADD_LAST_CHARS);
    AppendClassNameToError(parse);
    return HES_E_NO_DATA;
  }
  if (marker != kEnd) {
    parse.AddToError("Expected terminating 'z' for ", ZAVO_NO_LAST_CHARS);
    AppendClassNameToError(parse);
    // The trailing text goes after the class context, together with the last input chars.
    parse.AddToErrorByLength(" but got something else", 23, kLastChars);
    return HES_E_FORMAT;
  }
  return HES_OK;
}

int CZavoHesClass::DeserializeOneMember(const char* name, uint32_t nameLength,
                                        CZavoHesObject& member, CZavoInputParse& parse) {
  const int rc = member.Deserialize(parse);
  // Context is added only on failure, after the member's own message.
  if (rc == HES_OK) return rc;
  AddMemberContext(name, nameLength, parse);
  return rc;
}

void CZavoHesClass::AddMemberContext(const char* name, uint32_t nameLength,
                                     CZavoInputParse& parse) {
  // After an earlier message this continues it (". This happens in member "x" of class "a.P""). On
  // its own it reads "Error deserializing member "x" of class "a.P"".
  const char* intro = parse.GetErrorLength() > 0 ? ". This happens in" : "Error deserializing";
  parse.AddToError(intro, ZAVO_NO_LAST_CHARS);
  AddError(parse, 0, {" member \"", std::string_view(name, nameLength), "\" of "});
  AppendClassNameToError(parse);
}

int CZavoHesClass::ReadMemberName(CZavoInputParse& parse, const char*& name, uint32_t& length,
                                  bool& end) {
  CZavoInput& input = parse.Input();
  char marker = 0;
  if (input.ReadByte(marker) != HES_OK) {
    parse.AddToError("While parsing ", ZAVO_NO_LAST_CHARS);
    AppendClassNameToError(parse);
    parse.AddToError(", expected either 'S' or 'z' but could not get data", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  // 'z' sets end and returns HES_OK with no name, so callers check end before using name or
  // length.
  end = marker == kEnd;
  if (end) return HES_OK;
  if (marker != kString) {
    parse.AddToError("While parsing ", ZAVO_NO_LAST_CHARS);
    AppendClassNameToError(parse);
    parse.AddToError(", expected either 'S' or 'z' but got something else", ZAVO_ADD_LAST_CHARS);
    return HES_E_FORMAT;
  }
  const char* bytes;
  if (input.Extract(bytes, 2) != HES_OK) {
    parse.AddToError("While parsing ", ZAVO_NO_LAST_CHARS);
    AppendClassNameToError(parse);
    parse.AddToError(", expected member name length (after 'S') but got no data",
                     ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  length = LoadBig16(bytes);
  if (input.Extract(name, length) != HES_OK) {
    parse.AddToError("While parsing ", ZAVO_NO_LAST_CHARS);
    AppendClassNameToError(parse);
    parse.AddToError(", Got member data length, but could not get the name", ZAVO_ADD_LAST_CHARS);
    return HES_E_NO_DATA;
  }
  return HES_OK;
}

int CZavoHesClass::DeserializeMembers(CZavoInputParse& parse) {
  // Non-scalar members are nulled first, so any of them missing from the input read back as null.
  // On the table path, scalars keep their previous values.
  NullifyAllMembers();
  if (mTable == nullptr) {
    for (;;) {
      const char* name = nullptr;
      uint32_t length = 0;
      bool end = false;
      int rc = ReadMemberName(parse, name, length, end);
      // An error or the object's 'z' ends the loop.
      if (rc != HES_OK || end) return rc;
      CZavoMemberData* entry = FindMember(name, length);
      // A name not in the list has its value skipped.
      rc = entry != nullptr ? DeserializeOneMember(name, length, *entry->mMember, parse)
                            : parse.SkipValue();
      if (rc != HES_OK) return rc;
    }
  }
  // Members mostly arrive in table order, as the class writes them: then each step of the
  // table is read at once (its bytes compared with the template outside the values, the values
  // loaded, the member that ends it read by its own reader). Otherwise runs of scalars are read
  // straight from their bytes, and the slot after the last one found is tried first; with a
  // name twice in the table the search from the start keeps finding the first.
  const CZavoHesClassTable& table = *mTable;
  // A repeated name turns off step and run reading, and every member is then found by name.
  const bool inOrder = table.mUniqueNames;
  CZavoInput& input = parse.Input();
  uint32_t next = 0;
  uint32_t step = 0;  // the first step that does not start before next
  for (;;) {
    if (inOrder) {
      while (step > 0 && table.mSteps[step - 1].mFirstSlot >= next) --step;
      while (step < table.mStepCount && table.mSteps[step].mFirstSlot < next) ++step;
      // Only a step whose first scalar is exactly the next expected slot is tried. With slots x
      // (kNum32), s (kString) and y (kBool), step 0 covers x up to s's head and step 1 covers y
      // and the 'z'. From next 0, step 0 reads x and s, next becomes 2, and step 1 reads y and the
      // 'z'.
      if (step < table.mStepCount && table.mSteps[step].mFirstSlot == next) {
        const int taken = ReadStep(table.mSteps[step], parse);
        // A negative result is an error. Zero means the bytes did not match and nothing was
        // consumed, so reading goes on member by member.
        if (taken < 0) return taken;
        if (taken > 0) {
          const int32_t member = table.mSteps[step].mMember;
          if (member < 0) return HES_OK;  // the object's "z" was part of the step
          next = static_cast<uint32_t>(member) + 1;
          ++step;
          continue;
        }
      }
      // When no step matched, this reads as many in-order scalars as match and moves next past
      // them.
      if (next < table.mCount && IsFixed(table.mSlots[next].mKind)) {
        next = ReadScalarRun(next, input);
      }
    }
    const char* name = nullptr;
    uint32_t length = 0;
    bool end = false;
    int rc = ReadMemberName(parse, name, length, end);
    if (rc != HES_OK || end) return rc;
    const CZavoHesMemberSlot* slot = nullptr;
    // The expected slot is tried before a full search. A hit anywhere sets next to the slot after
    // it, so table-order reading resumes from there.
    if (inOrder && next < table.mCount && table.mSlots[next].mName->Equals(name, length)) {
      slot = &table.mSlots[next++];
    } else {
      for (uint32_t i = 0; i < table.mCount; ++i) {
        if (table.mSlots[i].mName->Equals(name, length)) {
          slot = &table.mSlots[i];
          next = i + 1;
          break;
        }
      }
    }
    if (slot == nullptr) {
      // A name missing from the table has its value skipped.
      rc = parse.SkipValue();
    } else if ((rc = ReadTableMember(*slot, parse)) != HES_OK) {
      AddMemberContext(name, length, parse);
    }
    if (rc != HES_OK) return rc;
  }
}

int CZavoHesClass::ReadStep(const CZavoHesStep& step, CZavoInputParse& parse) {
  // The step's bytes after the type head, which the object's start has read.
  const CZavoHesClassTable& table = *mTable;
  CZavoInput& input = parse.Input();
  // The first step starts at 0, but its type head has already been read, so for "a.P" comparison
  // starts at 7.
  const uint32_t from = step.mFrom > table.mTypeHeadLength ? step.mFrom : table.mTypeHeadLength;
  const uint32_t length = step.mTo - from;
  const char* in = input.Current();
  // Too few bytes, or a mismatch outside the values, returns 0 before anything is consumed or
  // stored.
  if (input.Remaining() < length ||
      !MatchesTemplate(in, table.mTemplate + from, table.mMask + from, length)) {
    return 0;
  }
  const char* const base = in - from;
  const CZavoHesValuePatch* patch = table.mPatches + step.mPatchesBool;
  // Bool markers are masked out of the compare, so they are checked here. Doing it before any
  // member is written means a rejected step has no side effects.
  for (const CZavoHesValuePatch* last = table.mPatches + step.mPatchesEnd; patch != last; ++patch) {
    const char marker = base[patch->mAt];
    if (marker != kTrue && marker != kFalse) return 0;
  }
  char* object = reinterpret_cast<char*>(this);
  patch = table.mPatches + step.mPatches32;
  for (const CZavoHesValuePatch* last = table.mPatches + step.mPatches64; patch != last; ++patch) {
    auto* member =
        static_cast<CZavoHesNum32*>(reinterpret_cast<CZavoHesObject*>(object + patch->mOffset));
    member->SetBits(static_cast<int32_t>(LoadBig32(base + patch->mAt)));
  }
  for (const CZavoHesValuePatch* last = table.mPatches + step.mPatchesBool; patch != last;
       ++patch) {
    auto* member =
        static_cast<CZavoHesNum64*>(reinterpret_cast<CZavoHesObject*>(object + patch->mOffset));
    member->SetBits(LoadBig64(base + patch->mAt));
  }
  for (const CZavoHesValuePatch* last = table.mPatches + step.mPatchesEnd; patch != last; ++patch) {
    auto* member =
        static_cast<CZavoHesBool*>(reinterpret_cast<CZavoHesObject*>(object + patch->mOffset));
    *member = base[patch->mAt] == kTrue;
  }
  const char* taken;
  // All of the step's compared bytes are consumed at once.
  input.Extract(taken, length);
  // In the final step the 'z' was among the compared bytes, so the object is complete.
  if (step.mMember < 0) return 1;
  const CZavoHesMemberSlot& slot = table.mSlots[step.mMember];
  if (const int rc = ReadTableMember(slot, parse); rc != HES_OK) {
    // The failure is returned to DeserializeMembers with the member's context already added.
    AddMemberContext(slot.mName->Text(), slot.mName->Length(), parse);
    return rc;
  }
  return 1;
}

int CZavoHesClass::ReadTableMember(const CZavoHesMemberSlot& slot, CZavoInputParse& parse) {
  CZavoHesObject* member = MemberAt(slot);
  // This uses the same dispatch as WriteTableMember: String and Binary readers are called
  // directly, and every other kind virtually.
  switch (slot.mKind) {
    case CZavoHesMemberKind::kString:
      return static_cast<CZavoHesString*>(member)->CZavoHesString::Deserialize(parse);
    case CZavoHesMemberKind::kBinary:
      return static_cast<CZavoHesBinary*>(member)->CZavoHesBinary::Deserialize(parse);
    default:
      return member->Deserialize(parse);
  }
}

uint32_t CZavoHesClass::ReadScalarRun(uint32_t next, CZavoInput& input) {
  // Each head with its marker (a bool: with "T" or "F") and its whole value must be there;
  // anything else is left to the scalar's own reader, which then fails with its own text.
  const CZavoHesClassTable& table = *mTable;
  const char* const start = input.Current();
  const char* at = start;
  const char* const end = start + input.Remaining();
  char* const object = reinterpret_cast<char*>(this);
  for (; next < table.mCount; ++next) {
    const CZavoHesMemberSlot& slot = table.mSlots[next];
    const CZavoHesMemberKind kind = slot.mKind;
    if (!IsFixed(kind)) break;
    // For numbers, the head includes the marker ('I', 'L', 'D' or 'd'), since mValueAt is one past
    // it. For a bool it stops before 'T' or 'F'.
    const uint32_t head = slot.mValueAt - slot.mHeadAt;
    // The member's whole form, head and value, must be in the input, and the head must equal the
    // template's.
    if (end - at < static_cast<std::ptrdiff_t>(slot.mEnd - slot.mHeadAt) ||
        !EqualShort(at, table.mTemplate + slot.mHeadAt, head)) {
      break;
    }
    const char* value = at + head;
    CZavoHesObject* member = reinterpret_cast<CZavoHesObject*>(object + slot.mOffset);
    if (kind == CZavoHesMemberKind::kNum32) {
      static_cast<CZavoHesNum32*>(member)->SetBits(static_cast<int32_t>(LoadBig32(value)));
    } else if (kind != CZavoHesMemberKind::kBool) {
      static_cast<CZavoHesNum64*>(member)->SetBits(LoadBig64(value));
    } else if (*value == kTrue || *value == kFalse) {
      *static_cast<CZavoHesBool*>(member) = *value == kTrue;
    } else {
      // A bad bool marker stops the run before that slot and leaves its bytes for the name path.
      break;
    }
    at += slot.mEnd - slot.mHeadAt;
  }
  const char* taken;
  // All matched members are consumed with one Extract, which takes zero bytes when none matched.
  input.Extract(taken, static_cast<uint32_t>(at - start));
  // The returned slot index is where reading stopped, which becomes DeserializeMembers' next.
  return next;
}

// ---- skip object ----

int CZavoHesSkipObject::Deserialize(CZavoInputParse& parse) { return parse.SkipValue(); }
