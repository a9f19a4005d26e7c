/*
 * Checks how declared message classes write themselves, read themselves back and report failures
 * in the tagged byte form. An object is written as 'M', a 't' type name, then 'S'-named members
 * each followed by a marker-led value, and a closing 'z'; a null object is a single 'N'. Expected
 * bytes are built from the shared helpers and the local I32 and L64 builders, then compared with
 * Write or fed to ReadInto. ReadInto's Outcome carries the return code, the error text and the
 * bytes consumed. Error cases check the exact text, including the window of recently read bytes
 * and the context each enclosing class appends.
 */
#include <gtest/gtest.h>
#include <msgcodec/hes_class.h>

#include <string>
#include <type_traits>
#include <vector>

#include "test_messages.h"

namespace {

using msgtest::ErrorText;
using msgtest::Len16;
using msgtest::MemberName;
using msgtest::Outcome;
using msgtest::ReadInto;
using msgtest::TypeName;
using msgtest::Write;

using msgtest::B;
// Builds a 32-bit field: 'I' followed by four bytes, most significant first, so I32(300) is 'I',
// 0, 0, 0x01, 0x2C.
std::string I32(uint32_t v) {
  return std::string{'I', static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 8), static_cast<char>(v)};
}
// Builds a 64-bit field the same way: 'L' and eight bytes, where the shift by 8*i for i from 7
// down to 0 emits the top byte first.
std::string L64(uint64_t v) {
  std::string s = "L";
  for (int i = 7; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
  return s;
}

// Names compare byte by byte, and only an equal prefix falls back to the lengths, so "ab" sorts
// before "abc".
TEST(HesNameTest, CompareBytesThenLengths) {
  struct Case {
    CZavoHesName a, b;
    int sign;
  };
  const Case cases[] = {
      {{"abc", 3}, {"abc", 3}, 0}, {{"abc", 3}, {"abd", 3}, -1},
      {{"abd", 3}, {"abc", 3}, 1}, {{"ab", 2}, {"abc", 3}, -1},
      {{"abc", 3}, {"ab", 2}, 1},  {{"\xC3", 1}, {"a", 1}, -1},  // signed chars: 0xC3 is negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a.Text(), c.a.Length()) + " vs " +
                 std::string(c.b.Text(), c.b.Length()));
    const int r = c.a.Compare(c.b);
    // Compare may return any magnitude, so the result is folded to -1, 0 or 1 before it is matched
    // against the expected sign.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(HesClassTest, GeneralReqGoldenBytes) {
  msgtest::GeneralReq req;
  req.isLan = 1;
  // The 36 bytes are 1 + 21 + 8 + 5 + 1: 'M'; 't' with the 2-byte length 0x12 (18) and the class
  // name; 'S' with length 5 and "isLan"; 'I' with four bytes holding 1, because a one-byte flag
  // still travels as a 32-bit field; and the closing 'z'.
  EXPECT_EQ(Write(req), B("Mt\0\x12zavo.cl.GeneralReqS\0\x05isLanI\0\0\0\x01z", 36));
}

TEST(HesClassTest, NullClassWritesN) {
  msgtest::GeneralReq req;
  EXPECT_EQ(req.SetNull(true), HES_OK);
  // A null object writes only its 'N' marker, with no type name and no terminator.
  EXPECT_EQ(Write(req), "N");
}

// Nested classes and lists start non-null, the text member starts null, and numbers start at zero;
// DefaultReportBytes relies on exactly these defaults.
TEST(HesClassTest, DefaultsFollowTheMemberClasses) {
  msgtest::Report report;
  EXPECT_FALSE(report.IsNull());
  EXPECT_FALSE(report.header.IsNull());
  EXPECT_FALSE(report.items.IsNull());
  EXPECT_EQ(report.ItemCount(), 0);
  EXPECT_TRUE(report.note.IsNull());
  EXPECT_EQ(static_cast<int32_t>(report.reqID), 0);
  EXPECT_EQ(static_cast<int64_t>(report.header.cnr), 0);
}

// A default Report written: base members first, nested object in full, empty list, null text.
std::string DefaultReportBytes() {
  // The list is written as 'V', its element type prefixed with '[', then 'l' and a 4-byte count of
  // 0 before its own 'z'; the null note contributes only 'N'.
  return "M" + TypeName("zavo.cl.Report") + MemberName("reqID") + I32(0) + MemberName("header") +
         "M" + TypeName("zavo.cl.Header") + MemberName("cnc") + I32(0) + MemberName("cnu") +
         I32(0) + MemberName("cnr") + L64(0) + MemberName("session") + I32(0) + MemberName("os") +
         I32(0) + "z" + MemberName("items") + "V" + TypeName("[zavo.cl.Item") + "l" +
         B("\0\0\0\0", 4) + "z" + MemberName("general") + "M" + TypeName("zavo.cl.GeneralReq") +
         MemberName("isLan") + I32(0) + "z" + MemberName("note") + "N" + "z";
}

TEST(HesClassTest, DerivedClassWritesBaseMembersFirst) {
  msgtest::Report report;
  EXPECT_EQ(Write(report), DefaultReportBytes());
  // Written twice, the same bytes: the table is built once and kept.
  EXPECT_EQ(Write(report), DefaultReportBytes());
}

TEST(HesClassTest, VisitorWalksBaseMembersFirst) {
  msgtest::Report report;
  std::vector<std::string> names;
  // The visitor receives each member's name and the member itself and must return a code; the
  // expected order shows it is called in declaration order, with base-class members first.
  report.VisitHesMembers([&](const CZavoHesName& name, auto&) {
    names.emplace_back(name.Text(), name.Length());
    return HES_OK;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"reqID", "header", "items", "general", "note"}));
  // Each member also has a static name constant; its text is the bare member name.
  EXPECT_EQ(std::string(msgtest::Report::kHes_note.Text()), "note");
}

// Fills every member of a message by its class, the way a catalogue-wide test does.
struct FillEveryMember {
  // Value assigned to every numeric member; 3 fits each numeric class in Report, including the
  // int8 isLan.
  int seed;
  template <class Member>
  int operator()(const CZavoHesName&, Member& member) const {
    if constexpr (std::is_same_v<Member, CZavoHesString>) {
      return member.Copy(u"filled");
    } else if constexpr (std::is_same_v<Member, CZavoHesBinary>) {
      return member.Copy("\x01\x02", 2);
    } else if constexpr (std::is_base_of_v<CZavoHesClass, Member>) {
      // Recursing with *this carries the same seed into nested objects, which is why header.cnr
      // and general.isLan also end as 3.
      return member.VisitHesMembers(*this);
    } else if constexpr (std::is_base_of_v<CZavoHesArrayBase, Member>) {
      return HES_OK;
    } else {
      member = seed;
      return HES_OK;
    }
  }
};

TEST(HesClassTest, VisitorFillsAWholeMessage) {
  msgtest::Report report;
  ASSERT_EQ(report.VisitHesMembers(FillEveryMember{3}), HES_OK);
  EXPECT_EQ(static_cast<int32_t>(report.reqID), 3);
  EXPECT_EQ(static_cast<int64_t>(report.header.cnr), 3);
  EXPECT_EQ(static_cast<int8_t>(report.general.isLan), 3);
  EXPECT_EQ(report.note.Length(), 6u);
  // Writing, reading back and writing again must give identical bytes, so every filled member has
  // to survive the round trip.
  const std::string bytes = Write(report);
  msgtest::Report back;
  ASSERT_EQ(ReadInto(back, bytes).rc, HES_OK);
  EXPECT_EQ(Write(back), bytes);
}

TEST(HesClassTest, PlainClassAndDeclaredClassOverIt) {
  msgtest::Plain plain;
  plain.count = 3;
  ASSERT_EQ(plain.label.Copy("x"), HES_OK);
  // Plain's written type name carries no namespace prefix, unlike the zavo.cl classes.
  const std::string plainBytes = "M" + TypeName("Plain") + MemberName("count") + I32(3) +
                                 MemberName("label") + B("S\0\x01x", 4) + "z";
  EXPECT_EQ(Write(plain), plainBytes);
  msgtest::Plain back;
  ASSERT_EQ(ReadInto(back, plainBytes).rc, HES_OK);
  EXPECT_EQ(static_cast<int32_t>(back.count), 3);
  EXPECT_EQ(back.label.Length(), 1u);

  msgtest::PlainDerived derived;
  derived.count = 1;
  derived.extra = true;
  // The derived class writes Plain's members first under its own type name. The unset label
  // appears as a null string ('N'), and the true flag as the single byte 'T'.
  EXPECT_EQ(Write(derived), "M" + TypeName("zavo.cl.PlainDerived") + MemberName("count") + I32(1) +
                                MemberName("label") + "N" + MemberName("extra") + "T" + "z");
}

TEST(HesClassTest, ClassWithoutTableRefusesToWrite) {
  msgtest::NoTable noTable;
  int rc = 0;
  // Writing a class that declares no member table is refused with HES_E_NOT_SUPPORTED. Reading is
  // refused the same way, even for input holding just 'N'.
  Write(noTable, &rc);
  EXPECT_EQ(rc, HES_E_NOT_SUPPORTED);
  EXPECT_EQ(ReadInto(noTable, "N").rc, HES_E_NOT_SUPPORTED);

  msgtest::Empty empty;
  const std::string written = Write(empty, &rc);
  // A class with an empty table fails with HES_E_STATE, but only after its 'M' and type name are
  // already in the output.
  EXPECT_EQ(rc, HES_E_STATE);
  EXPECT_EQ(written, "M" + TypeName("zavo.cl.Empty"));  // the caller takes it back
}

TEST(HesClassTest, RoundTripOfEveryKind) {
  msgtest::Report report;
  report.reqID = 42;
  report.header.cnr = -5;
  report.general.isLan = 1;
  ASSERT_EQ(report.note.Copy(u"n\u00F6te"), HES_OK);
  for (int i = 0; i < 3; ++i) {
    auto* item = new msgtest::Item;
    item->flag = true;
    item->i8 = static_cast<int8_t>(-i);
    // Values near the ends of each range check that widths and signs survive: u16 up to 60002, u64
    // counting down from all ones, and i8 going negative.
    item->u16 = static_cast<uint16_t>(60000 + i);
    item->u64 = ~0ull - i;
    item->dbl = 0.5 * i;
    item->date = 1700000000000ull + i;
    ASSERT_EQ(item->text.Copy(u"t"), HES_OK);
    ASSERT_EQ(item->blob.Copy("\0\1", 2), HES_OK);
    ASSERT_EQ(report.items.Add(*item), HES_OK);
  }
  const std::string bytes = Write(report);
  msgtest::Report back;
  const Outcome r = ReadInto(back, bytes);
  ASSERT_EQ(r.rc, HES_OK) << r.error;
  // A consumed count equal to the full size shows the reader stops exactly after the outer 'z'.
  EXPECT_EQ(r.consumed, bytes.size());
  EXPECT_EQ(Write(back), bytes);
  ASSERT_EQ(back.items.Count(), 3);
  EXPECT_EQ(static_cast<uint64_t>(back.items.GetAt(2)->u64), ~0ull - 2);
  EXPECT_EQ(static_cast<int8_t>(back.items.GetAt(1)->i8), -1);
  EXPECT_EQ(static_cast<uint64_t>(back.items.GetAt(2)->date), 1700000000002ull);
  // GetAt indexes from zero and returns null past the last element, here index 3 of three.
  EXPECT_EQ(back.items.GetAt(3), nullptr);
}

TEST(HesClassTest, MembersInAnyOrderAndMissingOnes) {
  msgtest::Request req;
  req.reqID = 9;  // a number not sent keeps its value
  // Header's members arrive as os before cnc, out of declared order, and the rest are absent; each
  // name is matched wherever it appears.
  const std::string bytes = "M" + TypeName("zavo.cl.Request") + MemberName("header") + "M" +
                            TypeName("zavo.cl.Header") + MemberName("os") + I32(7) +
                            MemberName("cnc") + I32(1) + "z" + "z";
  ASSERT_EQ(ReadInto(req, bytes).rc, HES_OK);
  EXPECT_EQ(static_cast<int32_t>(req.reqID), 9);
  EXPECT_EQ(static_cast<int32_t>(req.header.os), 7);
  EXPECT_EQ(static_cast<int32_t>(req.header.cnc), 1);

  // Nullable members not sent end null.
  msgtest::Report report;
  ASSERT_EQ(report.note.Copy("was here"), HES_OK);
  // The input holds only reqID, so the note set beforehand, the nested header and the items list
  // all become null, unlike the number in the Request case above.
  ASSERT_EQ(
      ReadInto(report, "M" + TypeName("zavo.cl.Report") + MemberName("reqID") + I32(1) + "z").rc,
      HES_OK);
  EXPECT_TRUE(report.note.IsNull());
  EXPECT_TRUE(report.header.IsNull());
  EXPECT_TRUE(report.items.IsNull());
}

TEST(HesClassTest, UnknownMembersOfEveryKindAreSkipped) {
  // One value per marker the skipper understands: null, boolean, 32- and 64-bit integers, double,
  // date, a single and a chunked string, and binary. The last two are a nested object and a list
  // whose 'l' count of two is followed by an object and an integer.
  const std::string unknown[] = {
      "N",
      "T",
      I32(5),
      L64(6),
      B("D\0\0\0\0\0\0\0\0", 9),
      B("d\0\0\0\0\0\0\0\0", 9),
      B("S\0\x02"
        "ab",
        5),
      B("s\0\x01"
        "aS\0\0",
        7),
      B("B\0\x01"
        "x",
        4),
      "M" + TypeName("other.Thing") + MemberName("a") + I32(1) + MemberName("b") + "M" +
          TypeName("x") + "z" + "z",
      "V" + TypeName("[other.Thing") + "l" + B("\0\0\0\x02", 4) + "M" + TypeName("t") + "z" +
          I32(3) + "z",
  };
  for (const std::string& value : unknown) {
    SCOPED_TRACE(value);
    msgtest::GeneralReq req;
    // The unknown member "future" comes before isLan, so isLan reads as 1 only if the skipper
    // consumed exactly that value's bytes.
    const std::string bytes = "M" + TypeName("zavo.cl.GeneralReq") + MemberName("future") + value +
                              MemberName("isLan") + I32(1) + "z";
    const Outcome r = ReadInto(req, bytes);
    EXPECT_EQ(r.rc, HES_OK) << r.error;
    EXPECT_EQ(r.consumed, bytes.size());
    EXPECT_EQ(static_cast<int8_t>(req.isLan), 1);
  }
}

TEST(HesClassTest, ReadingNullConsumesOneByte) {
  msgtest::GeneralReq req;
  // Only the 'N' is taken; the trailing 'z' is left for whatever reads next.
  const Outcome r = ReadInto(req, "Nz");
  EXPECT_EQ(r.rc, HES_OK);
  EXPECT_TRUE(req.IsNull());
  EXPECT_EQ(r.consumed, 1u);
  // "M" makes it not null again.
  ASSERT_EQ(ReadInto(req, "M" + TypeName("zavo.cl.GeneralReq") + "z").rc, HES_OK);
  EXPECT_FALSE(req.IsNull());
}

TEST(HesClassTest, ReadingErrors) {
  const std::string head = "M" + TypeName("zavo.cl.GeneralReq");
  struct Case {
    const char* name;
    std::string bytes;
    int rc;
    std::string error;
  };
  // Each text ends with a window of the last sixteen bytes consumed, with unprintable bytes shown
  // as dots. A read that cannot complete takes nothing, so "Mt\x01" shows only 'Mt'. Member
  // failures append the member and class; failures while skipping an unknown member append
  // nothing.
  const Case cases[] = {
      {"nothing", "", HES_E_NO_DATA,
       "Failed to get content indicator ('M' or 'N'). Last chars read: ''"},
      {"fault reply", "f", HES_E_FORMAT,
       "Expected 'M' or 'N' but got something else. Last chars read: 'f'"},
      {"no t", "M", HES_E_NO_DATA,
       "Failed to get class type indicator ('t'). Last chars read: 'M'"},
      {"not t", "Mx", HES_E_FORMAT,
       "Expected 't' and then length but got something else. Last chars read: 'Mx'"},
      {"no length", "Mt\x01", HES_E_NO_DATA,
       "Failed to get class name length (after 't'). Last chars read: 'Mt'"},
      {"short name",
       B("Mt\0\x05"
         "ab",
         6),
       HES_E_NO_DATA, "Failed to get read class name. Last chars read: 'Mt..'"},
      {"wrong class", "M" + TypeName("zavo.cl.Header") + "z", HES_E_FORMAT,
       "Expected class \"zavo.cl.GeneralReq\" but got \"zavo.cl.Header\". Last chars read: "
       "'..zavo.cl.Header'"},
      {"class name alone", "M" + TypeName("GeneralReq"), HES_E_FORMAT,
       "Expected class \"zavo.cl.GeneralReq\" but got \"GeneralReq\". Last chars read: "
       "'Mt..GeneralReq'"},
      {"other namespace", "M" + TypeName("zavo.cx.GeneralReq"), HES_E_FORMAT,
       "Expected class \"zavo.cl.GeneralReq\" but got \"zavo.cx.GeneralReq\". Last chars read: "
       "'vo.cx.GeneralReq'"},
      {"no member", head, HES_E_NO_DATA,
       "While parsing class \"zavo.cl.GeneralReq\", expected either 'S' or 'z' but could not "
       "get data. Last chars read: 'vo.cl.GeneralReq'"},
      {"not S", head + "x", HES_E_FORMAT,
       "While parsing class \"zavo.cl.GeneralReq\", expected either 'S' or 'z' but got "
       "something else. Last chars read: 'o.cl.GeneralReqx'"},
      {"no name length", head + "S\0", HES_E_NO_DATA,
       "While parsing class \"zavo.cl.GeneralReq\", expected member name length (after 'S') "
       "but got no data. Last chars read: 'o.cl.GeneralReqS'"},
      {"short name",
       head + B("S\0\x09"
                "isL",
                6),
       HES_E_NO_DATA,
       "While parsing class \"zavo.cl.GeneralReq\", Got member data length, but could not get "
       "the name. Last chars read: 'cl.GeneralReqS..'"},
      {"short member", head + MemberName("isLan") + "Tz", HES_E_NO_DATA,
       "Failed to read integer. Last chars read: 'neralReqS..isLan'"
       ". This happens in member \"isLan\" of class \"zavo.cl.GeneralReq\""},
      {"bad member", head + MemberName("isLan") + B("F\0\0\0\x01", 5) + "z", HES_E_FORMAT,
       "Expected integer ('I'), but got something else. Last chars read: 'ReqS..isLanF....'"
       ". This happens in member \"isLan\" of class \"zavo.cl.GeneralReq\""},
      {"bad unknown", head + MemberName("x") + "x", HES_E_FORMAT,
       "Cannot skip: Unknown type marker: 'x'. Last chars read: '.GeneralReqS..xx'"},
      {"back reference", head + MemberName("x") + B("R\0\0\0\x01", 5), HES_E_FORMAT,
       "Cannot skip: Unknown type marker: 'R'. Last chars read: '.GeneralReqS..xR'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msgtest::GeneralReq req;
    const Outcome r = ReadInto(req, c.bytes);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(HesClassTest, NestedFailuresReadInnermostFirst) {
  // Report > header (Header) > cnr holds a string.
  const std::string bytes = "M" + TypeName("zavo.cl.Report") + MemberName("header") + "M" +
                            TypeName("zavo.cl.Header") + MemberName("cnr") + B("S\0\0", 3);
  msgtest::Report report;
  const Outcome r = ReadInto(report, bytes);
  EXPECT_EQ(r.rc, HES_E_NO_DATA);
  EXPECT_EQ(r.error,
            "Failed to read integer64 value. Last chars read: '.cl.HeaderS..cnr'"
            ". This happens in member \"cnr\" of class \"zavo.cl.Header\""
            ". This happens in member \"header\" of class \"zavo.cl.Report\"");
}

TEST(HesClassTest, EndDeserializeMessages) {
  // Typed-value wrappers close their object with EndDeserialize; a small one shows its texts.
  class Closing : public msgtest::GeneralReq {
   public:
    // Close exposes EndDeserialize, which checks the closing 'z' that follows the members.
    int Close(CZavoInputParse& parse) { return EndDeserialize(parse); }
  };
  struct Case {
    std::string bytes;
    int rc;
    std::string error;
  };
  // "z" succeeds and records no text; an empty input gives HES_E_NO_DATA and any other byte
  // HES_E_FORMAT, each with the exact text shown.
  const Case cases[] = {
      {"z", HES_OK, ""},
      {"", HES_E_NO_DATA,
       "Failed to read terminating 'z' for . Last chars read: ''class \"zavo.cl.GeneralReq\""},
      {"q", HES_E_FORMAT,
       "Expected terminating 'z' for class \"zavo.cl.GeneralReq\" but got something else. Last "
       "chars read: 'q'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Closing closing;
    CZavoInput input(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    CZavoInputParse parse(input);
    EXPECT_EQ(closing.Close(parse), c.rc);
    EXPECT_EQ(ErrorText(parse), c.error);
  }
}

// A member whose reader fails without a message of its own.
class Silent : public CZavoHesObject {
 public:
  // Returns a failure code without recording any text, so the enclosing class has to produce the
  // whole message itself.
  int Deserialize(CZavoInputParse&) override { return HES_E_NO_MEMORY; }
};

class Holder : public CZavoHesClass {
  // Declares Holder with an empty prefix, so its written type name is just "Holder", and with the
  // single member quiet of class Silent.
  ZAVO_HES_CLASS(CZavoHesClass, "", "Holder", (Silent, quiet))
};

TEST(HesClassTest, FirstFailureWithoutEarlierTextSaysErrorDeserializing) {
  Holder holder;
  const Outcome r = ReadInto(holder, "M" + TypeName("Holder") + MemberName("quiet") + I32(0) + "z");
  EXPECT_EQ(r.rc, HES_E_NO_MEMORY);
  // With no earlier text, the class reader writes its own message naming the member and class
  // instead of appending context to an existing one.
  EXPECT_EQ(r.error, "Error deserializing member \"quiet\" of class \"Holder\"");
}

TEST(HesClassTest, SkipClassReadsAnyObject) {
  // The skip class accepts any type name and discards every member, nested objects included, as
  // long as each value has a known marker.
  CZavoHesSkipClass skip;
  const std::string bytes = "M" + TypeName("any.Type") + MemberName("a") + I32(1) +
                            MemberName("b") + "M" + TypeName("x") + MemberName("c") +
                            B("S\0\x01"
                              "c",
                              4) +
                            "z" + "z";
  const Outcome r = ReadInto(skip, bytes);
  EXPECT_EQ(r.rc, HES_OK) << r.error;
  EXPECT_EQ(r.consumed, bytes.size());
}

}  // namespace
