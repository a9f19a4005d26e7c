// CZavoHesClass: the base of every message class, written and read as a Hessian 1.0 object
// ("M" "t" type-name, named members, "z") from a table of named members that each concrete
// class builds. Declare message classes with ZAVO_HES_CLASS (msgcodec/hes_message.h); a class
// may also build its table by hand:
//
//   class Plain : public CZavoHesClass {
//    public:
//     static constexpr CZavoHesName mNamespace{"zavo.cl", 7};
//     static constexpr CZavoHesName mClassName{"Plain", 5};
//     const CZavoHesName& Namespace() const override { return mNamespace; }
//     const CZavoHesName& ClassName() const override { return mClassName; }
//     CZavoHesInt32 count;
//    protected:
//     int HashMembers() override {
//       static constexpr CZavoHesName kCount{"count", 5};
//       return InsertMember(kCount, count);
//     }
//   };
#pragma once

#include <msgcodec/hes_object.h>
#include <msgcodec/hes_scalar.h>

#include <cstddef>
#include <cstdint>

// One entry of a class's member table. The member is a part of the class object; the entry
// never owns it.
class MSGCODEC_EXPORT CZavoMemberData {
 public:
  CZavoMemberData(const CZavoHesName* name, CZavoHesObject* member)
      : mName(name), mMember(member) {}

  const CZavoHesName* mName;
  CZavoHesObject* mMember;
  CZavoMemberData* mNext = nullptr;
};

// How the table of a declared class writes and reads a member: the scalar classes, strings and
// binaries itself (the same bytes and failures as their own Serialize and Deserialize), any
// other member through its own.
enum class CZavoHesMemberKind : uint8_t {
  kOther,
  kBool,
  kNum32,
  kInt64,
  kDouble,
  kDate,
  kString,
  kBinary
};

// One member of a declared class's table. The class's template holds, for each member in wire
// order, "S" length name and, for a scalar, the marker and room for the value.
struct CZavoHesMemberSlot {
  const CZavoHesName* mName;
  // Where the member sits, from the CZavoHesClass part of the object.
  uint32_t mOffset;
  CZavoHesMemberKind mKind;
  // In the template: the member's head, its value (a bool: its marker), the end of its bytes.
  uint32_t mHeadAt;
  uint32_t mValueAt;
  uint32_t mEnd;
};

// A scalar value stored into the template bytes while writing: where it goes (in the
// template) and which member holds it (from the CZavoHesClass part of the object).
struct CZavoHesValuePatch {
  uint32_t mAt;
  uint32_t mOffset;
};

// One step of a declared class's bytes: template bytes [mFrom, mTo), which hold the members of
// the slots from mFirstSlot on, with their scalar values (32-bit, then 64-bit, then booleans,
// each a range of the class's patches), and end with the head of slot mMember (when not -1),
// a member with a writer and reader of its own. Writing copies the bytes, stores the values
// and writes that member; reading compares the bytes outside the values, loads the values and
// reads that member.
struct CZavoHesStep {
  uint32_t mFrom;
  uint32_t mTo;
  uint32_t mFirstSlot;
  uint32_t mPatches32;
  uint32_t mPatches64;
  uint32_t mPatchesBool;
  uint32_t mPatchesEnd;
  int32_t mMember;
};

// The member table of one declared class (ZAVO_HES_CLASS), built once, in one pass, from the
// declaration and shared by every object that is exactly of that class. ZAVO_HES_CLASS gives
// the storage: slots filled from the declaration, room for the steps and the template.
class MSGCODEC_EXPORT CZavoHesClassTable {
 public:
  CZavoHesClassTable(const CZavoHesName& ns, const CZavoHesName& className,
                     CZavoHesMemberSlot* slots, uint32_t count, CZavoHesStep* steps,
                     CZavoHesValuePatch* patches, char* bytes, char* mask, uint32_t byteRoom);

  // False when the class cannot use it (a name too long for the wire): its objects then build
  // their own tables, which fail as they always do.
  bool Usable() const { return mUsable; }

  CZavoHesMemberSlot* mSlots;
  uint32_t mCount;
  CZavoHesStep* mSteps;
  uint32_t mStepCount = 0;
  CZavoHesValuePatch* mPatches;
  // "M" "t" length type-name, the members' heads and fixed values, "z"; the mask is 0xFF for
  // the template's fixed bytes and 0 for the bytes of scalar values (and boolean markers).
  const char* mTemplate;
  const char* mMask;
  uint32_t mTypeHeadLength = 0;
  // No wire name twice: members arriving in table order are found without a search.
  bool mUniqueNames = true;
  bool mUsable = false;
};

class MSGCODEC_EXPORT CZavoHesClass : public CZavoHesObject {
 public:
  CZavoHesClass() = default;
  // Frees the table entries, not the members.
  ~CZavoHesClass() override;
  // The table points into its own object: message objects are not copied.
  CZavoHesClass(const CZavoHesClass&) = delete;
  CZavoHesClass& operator=(const CZavoHesClass&) = delete;

  // "N" when null; otherwise builds the table when it is empty, then "M" ... "z". What was
  // written before a failure stays (the caller takes it back).
  int Serialize(CZavoOutput& output) const override;
  // "N" makes the object null; "M" makes it not null, first makes every nullable member null,
  // then reads members in any order, skipping names the table does not know.
  int Deserialize(CZavoInputParse& parse) override;
  int SetNull(bool null) override;

  virtual const CZavoHesName& Namespace() const = 0;
  virtual const CZavoHesName& ClassName() const = 0;
  // Every table entry in order as "S" name value; HES_E_STATE when the table is empty.
  virtual int SerializeMembers(CZavoOutput& output) const;

  // The wire type name: Namespace() "." ClassName(), or ClassName() alone when the namespace
  // is empty. True when received (length bytes) is exactly that name.
  static bool MatchTypeName(const CZavoHesName& ns, const CZavoHesName& className,
                            const char* received, uint32_t length);

  // Declared members of ZAVO_HES_CLASS are visited after their bases'; this is the bottom.
  template <class F>
  int VisitHesMembers(F&&) {
    return HES_OK;
  }
  // Members declared with ZAVO_HES_CLASS, bases included, and their template bytes; this is
  // the bottom.
  static constexpr uint32_t kHesMemberCount = 0;
  static constexpr uint32_t kHesMemberBytes = 0;
  // True when this class and every base are declared with ZAVO_HES_CLASS (a base written by
  // hand has members the declaration does not know).
  static constexpr bool kHesAllDeclared = true;
  // Declared in every class that ZAVO_HES_CLASS declares: a base is declared when its pointer
  // names the base itself.
  void ZavoHesDeclaredHere() const {}

 protected:
  // Builds the member table: a derived message class first calls its base's HashMembers, then
  // inserts its own members in wire order. The base has none: HES_E_NOT_SUPPORTED.
  virtual int HashMembers();

  // Appends an entry at the end of the table; HES_E_NO_MEMORY when it cannot be allocated.
  int InsertMember(const CZavoHesName& name, CZavoHesObject& member);
  // Allocates room for count entries at once when the table is still empty (declared classes
  // know their member count: one allocation per table).
  int ReserveMembers(uint32_t count);
  // For ZAVO_HES_CLASS, when this object is exactly of the declared class: the class's table
  // instead of one of its own (own is the class's ordinary HashMembers, used when the table is
  // not usable).
  int UseClassTable(const CZavoHesClassTable& table, int (*own)(CZavoHesClass&));
  // Where member sits, from the CZavoHesClass part of this object.
  uint32_t OffsetOf(const CZavoHesObject& member) const {
    return static_cast<uint32_t>(reinterpret_cast<const char*>(&member) -
                                 reinterpret_cast<const char*>(this));
  }

  // "M" "t" 16-bit length and the type name (HES_E_BAD_ARGUMENT above 65535).
  int StartSerialize(CZavoOutput& output) const;
  int EndSerialize(CZavoOutput& output) const;
  int SerializeOneMember(const char* name, uint32_t nameLength, const CZavoHesObject& member,
                         CZavoOutput& output) const;

  // Content indicator, type name and (when the verify flag is set) the name check. After
  // "N" the object is null and nothing more belongs to it.
  int StartDeserialize(CZavoInputParse& parse);
  int EndDeserialize(CZavoInputParse& parse);
  // StartDeserialize without the name check: after "M" typeName points at the received type
  // name (inside the input); after "N" the object is null.
  int ReadObjectStart(CZavoInputParse& parse, CZavoHesName& typeName);
  // The next member name ("S" length name), or the closing "z" (end true). name points into the
  // input.
  int ReadMemberName(CZavoInputParse& parse, const char*& name, uint32_t& length, bool& end);
  int VerifyExpectedClassName(CZavoInputParse& parse, const char* name, uint32_t length);
  // The member's Deserialize; on failure adds the member context to the error text.
  int DeserializeOneMember(const char* name, uint32_t nameLength, CZavoHesObject& member,
                           CZavoInputParse& parse);
  // The context of a member that failed: ". This happens in" (or "Error deserializing", when
  // nothing was recorded) + " member \"name\" of " + the class.
  void AddMemberContext(const char* name, uint32_t nameLength, CZavoInputParse& parse);
  // Adds: class "namespace.ClassName".
  void AppendClassNameToError(CZavoInputParse& parse);

  bool mVerifyClassName = true;

 private:
  CZavoHesObject* MemberAt(const CZavoHesMemberSlot& slot) const {
    return reinterpret_cast<CZavoHesObject*>(
        reinterpret_cast<char*>(const_cast<CZavoHesClass*>(this)) + slot.mOffset);
  }
  CZavoMemberData* FindMember(const char* name, uint32_t length) const;
  // Writing and reading through the class table.
  int SerializeByTable(CZavoOutput& output, uint32_t from, uint32_t to) const;
  int WriteTableMember(const CZavoHesMemberSlot& slot, CZavoOutput& output) const;
  int ReadTableMember(const CZavoHesMemberSlot& slot, CZavoInputParse& parse);
  // One step of the table when the input holds it as the class writes it (values aside):
  // 1 when it was read, 0 when the input differs (nothing taken), or the failing code of the
  // member that ends the step.
  int ReadStep(const CZavoHesStep& step, CZavoInputParse& parse);
  // The scalar members from slot next on, read straight from their bytes as long as they
  // arrive in table order: the slot after the last one read (next when none was).
  uint32_t ReadScalarRun(uint32_t next, CZavoInput& input);
  void NullifyAllMembers();
  int CreateMemberHash() const;
  void ClearMemberHash() const;
  int DeserializeMembers(CZavoInputParse& parse);

  // Built lazily, also by the const Serialize; only ever points into this object. The
  // entries live in blocks, the newest block first.
  struct MemberBlock;
  mutable CZavoMemberData* mFirstMember = nullptr;
  mutable CZavoMemberData* mLastMember = nullptr;
  mutable MemberBlock* mMemberBlocks = nullptr;
  // Set instead of the entries when the object uses its class's table.
  mutable const CZavoHesClassTable* mTable = nullptr;
};

// Reads one value of any kind and drops it: the item of lists whose items nobody keeps.
class MSGCODEC_EXPORT CZavoHesSkipObject : public CZavoHesObject {
 public:
  static constexpr CZavoHesName mNamespace{"", 0};
  static constexpr CZavoHesName mClassName{"", 0};

  int Deserialize(CZavoInputParse& parse) override;
};

// Reads an object of any type name and skips every member.
class MSGCODEC_EXPORT CZavoHesSkipClass : public CZavoHesClass {
 public:
  static constexpr CZavoHesName mEmptyName{"", 0};
  static constexpr CZavoHesName mNamespace{"", 0};
  static constexpr CZavoHesName mClassName{"", 0};

  CZavoHesSkipClass() { mVerifyClassName = false; }
  const CZavoHesName& Namespace() const override { return mEmptyName; }
  const CZavoHesName& ClassName() const override { return mEmptyName; }

 protected:
  int HashMembers() override { return HES_OK; }
};
