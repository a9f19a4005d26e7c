// The message catalogue (zavo.cl, services, CommEngine): every class written, read back and
// written again; missing and unknown members; golden bytes of whole default messages.
#include <corekit/string.h>
#include <corekit/throwable.h>
#include <gtest/gtest.h>
#include <msgcodec/msgcodec.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue_support.h"

namespace {

using namespace catalogue_test;

// ---- every class of the catalogue ----

// What the table test needs of one class, behind plain function pointers.
struct ClassCase {
  // A new default message of the class, returned as its base.
  std::unique_ptr<CZavoHesClass> (*create)();
  // Sets the members through Fill.
  void (*fill)(CZavoHesClass&);
  // Each member's name, nullability, null state and written bytes.
  std::vector<MemberState> (*members)(CZavoHesClass&);

  // The lambdas capture nothing, so they convert to the plain function pointers above. The casts
  // back to Message hold because every use in this file passes a message made by the same case's
  // create.
  template <class Message>
  static ClassCase Of() {
    return {[]() -> std::unique_ptr<CZavoHesClass> { return std::make_unique<Message>(); },
            [](CZavoHesClass& message) {
              // The seed starts at 0 on every call, so every fill of a class starts from the same
              // seed.
              uint64_t seed = 0;
              Fill(static_cast<Message&>(message), seed);
            },
            [](CZavoHesClass& message) { return MembersOf(static_cast<Message&>(message)); }};
  }
};

// The catalogue's own list (msgcodec/catalogue.h), with each class's C++ name.
struct NamedCase {
  const char* cppName;
  ClassCase c;
};

const std::vector<NamedCase>& AllClasses() {
#define CATALOGUE_CASE(Class) {#Class, ClassCase::Of<Class>()},
  // ZAVO_HES_CATALOGUE applies CATALOGUE_CASE to each class, and #Class keeps the name as the
  // macro was given it. The list test compares these names with the namespace-qualified names it
  // finds in the headers. The list is built once, as a function-local static.
  static const std::vector<NamedCase> cases = {ZAVO_HES_CATALOGUE(CATALOGUE_CASE)};
#undef CATALOGUE_CASE
  return cases;
}

// The namespace and class name joined by '.', for example "zavo.cl.GeneralReq", built from a
// pointer and a length.
std::string TypeName(const CZavoHesClass& message) {
  return std::string(message.Namespace().Text(), message.Namespace().Length()) + "." +
         std::string(message.ClassName().Text(), message.ClassName().Length());
}

// A failed write is recorded as a test failure, but its bytes are still returned.
std::string FilledBytes(const ClassCase& c) {
  auto message = c.create();
  c.fill(*message);
  Written written = Write(*message);
  EXPECT_EQ(written.rc, HES_OK);
  return written.bytes;
}

// Reads bytes into a new message, checks that all of them were taken, and writes it again.
std::string RoundTrip(const ClassCase& c, const std::string& bytes) {
  auto message = c.create();
  const Read read = ReadInto(*message, bytes);
  EXPECT_EQ(read.rc, HES_OK) << read.error;
  // Every byte must be taken, so anything left unread shows up here.
  EXPECT_EQ(read.consumed, bytes.size());
  Written again = Write(*message);
  EXPECT_EQ(again.rc, HES_OK);
  return again.bytes;
}

class CatalogueClassTest : public ::testing::Test {
 protected:
  // Runs check for every class, naming the class in any failure.
  template <class Check>
  void ForEachClass(Check check) {
    ASSERT_FALSE(AllClasses().empty());
    for (const NamedCase& named : AllClasses()) {
      // A throwaway message is made only to get the type name for the trace.
      const std::string name = TypeName(*named.c.create());
      SCOPED_TRACE(name);
      check(named.c, name);
    }
  }
};

// Every message class the catalogue's headers declare is in the list, and nothing else: a
// class added to a header cannot be left out of the tests and tools that walk the list.
TEST(CatalogueListTest, ListsEveryClassTheHeadersDeclare) {
  // "class MSGCODEC_EXPORT Name : public" (no std::regex: GCC 12 warns inside it under the
  // sanitizers).
  const std::string head = "class MSGCODEC_EXPORT ";
  const std::string tail = " : public";
  std::set<std::string> declared;
  // Each folder maps to a C++ namespace by turning '/' into "::", so "zavo/cl" becomes "zavo::cl".
  for (const char* folder : {"zavo/cl", "services", "CommEngine"}) {
    const std::filesystem::path dir = std::filesystem::path(MSGCODEC_INCLUDE_DIR) / folder;
    std::string ns = folder;
    for (size_t slash = ns.find('/'); slash != std::string::npos; slash = ns.find('/')) {
      ns.replace(slash, 1, "::");
    }
    // Only files that sit directly in the folder are scanned.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      // The search resumes one byte past each hit. The name runs to the next space and counts only
      // when " : public" follows, so declarations without that base clause are left out.
      for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const size_t name = at + head.size();
        const size_t end = text.find(' ', name);
        if (end != std::string::npos && text.compare(end, tail.size(), tail) == 0) {
          declared.insert(ns + "::" + text.substr(name, end - name));
        }
      }
    }
  }
  std::set<std::string> listed;
  for (const NamedCase& named : AllClasses()) {
    // insert returns false for a name already present, which catches a class listed twice.
    EXPECT_TRUE(listed.insert(named.cppName).second) << named.cppName << " is listed twice";
  }
  // A scan that found nothing fails here on its own.
  EXPECT_FALSE(declared.empty());
  EXPECT_EQ(listed, declared);
}

TEST_F(CatalogueClassTest, DefaultWritesReadsAndWritesTheSameBytes) {
  ForEachClass([](const ClassCase& c, const std::string& name) {
    const Written first = Write(*c.create());
    ASSERT_EQ(first.rc, HES_OK);
    // Written in full, not as "N".
    EXPECT_EQ(first.bytes.substr(0, 4 + name.size()), Obj(name));
    EXPECT_EQ(RoundTrip(c, first.bytes), first.bytes);
  });
}

TEST_F(CatalogueClassTest, FilledWritesReadsAndWritesTheSameBytes) {
  ForEachClass([](const ClassCase& c, const std::string&) {
    const std::string filled = FilledBytes(c);
    // A fill that left every member at its default would give the round trip below nothing new to
    // check.
    ASSERT_NE(filled, Write(*c.create()).bytes);
    EXPECT_EQ(RoundTrip(c, filled), filled);
  });
}

TEST_F(CatalogueClassTest, MembersMissingOnTheWireEndNullOrUnchanged) {
  ForEachClass([](const ClassCase& c, const std::string& name) {
    auto message = c.create();
    c.fill(*message);
    const auto before = c.members(*message);
    // An object header followed at once by 'z' carries no members.
    const Read read = ReadInto(*message, Obj(name) + "z");
    ASSERT_EQ(read.rc, HES_OK) << read.error;
    const auto after = c.members(*message);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      SCOPED_TRACE(after[i].name);
      // Nullable members are reset to null; the others must keep the bytes they had after the
      // fill.
      if (after[i].nullable) {
        EXPECT_TRUE(after[i].isNull);
      } else {
        EXPECT_EQ(after[i].bytes, before[i].bytes);
      }
    }
  });
}

TEST_F(CatalogueClassTest, UnknownMembersAreSkipped) {
  // An unknown nested object first; an unknown list and an unknown string last.
  const std::string object =
      Obj("zavo.cl.Unknown") + Mem("a") + I(1) + Mem("b") + EmptyList("zavo.cl.Other") + "z";
  // Two items: the unknown object and a null.
  const std::string list = List("zavo.cl.Unknown", 2) + object + "N" + "z";
  ForEachClass([&](const ClassCase& c, const std::string& name) {
    const std::string filled = FilledBytes(c);
    // The length of the object header, as in the default test.
    const size_t header = 4 + name.size();
    // The filled members sit between the unknown first member and the unknown tail. The substr
    // drops filled's final 'z' (size - header - 1 bytes), which is added back at the end. The
    // string member is 'S', a 16-bit length of 3 and "abc".
    const std::string received = filled.substr(0, header) + Mem("unknownFirst") + object +
                                 filled.substr(header, filled.size() - header - 1) +
                                 Mem("unknownList") + list + Mem("x") + "S" + Big(3, 2) + "abc" +
                                 "z";
    // Skipping must leave the known members as they were filled, so writing again gives the filled
    // bytes.
    EXPECT_EQ(RoundTrip(c, received), filled);
  });
}

TEST_F(CatalogueClassTest, ReadsMembersInAnyOrder) {
  ForEachClass([](const ClassCase& c, const std::string& name) {
    auto message = c.create();
    c.fill(*message);
    // The filled message's members, last first.
    std::string reversed;
    for (const MemberState& member : c.members(*message)) {
      // Prepending each member reverses their order.
      reversed = Mem(member.name) + member.bytes + reversed;
    }
    EXPECT_EQ(RoundTrip(c, Obj(name) + reversed + "z"), Write(*message).bytes);
  });
}

// Every byte of every filled class changed, and every length cut short: the reader (which
// compares whole runs of a class's bytes at once) returns a code and reads nothing outside the
// input (the sanitizer build checks that), and whatever it accepts it writes again in a form it
// reads back the same.
TEST_F(CatalogueClassTest, DamagedInputIsRefusedOrReadSafely) {
  ForEachClass([](const ClassCase& c, const std::string&) {
    const std::string filled = FilledBytes(c);
    auto check = [&c](const std::string& damaged) {
      // A copy of exactly the damaged length, so that reading past it is caught.
      const std::unique_ptr<char[]> bytes(new char[damaged.size() + 1]);
      // The buffer is one byte longer so that a zero-length cut still gets a real allocation, but
      // the input is given only damaged.size() bytes.
      std::memcpy(bytes.get(), damaged.data(), damaged.size());
      auto message = c.create();
      CZavoInput input(bytes.get(), static_cast<uint32_t>(damaged.size()));
      CZavoInputParse parse(input);
      const int rc = message->Deserialize(parse);
      // The reader may not report taking more bytes than it was given.
      EXPECT_LE(input.GetNumExtracted(), damaged.size());
      if (rc != HES_OK) {
        // A failure must be one of the codec's codes, taken as the range from HES_E_STATE to
        // HES_E_NOT_SUPPORTED.
        EXPECT_TRUE(rc >= HES_E_STATE && rc <= HES_E_NOT_SUPPORTED) << rc;
        return;
      }
      const std::string again = Write(*message).bytes;
      // Whatever was accepted must write bytes that read back and write the same.
      EXPECT_EQ(RoundTrip(c, again), again);
    };
    // Every proper prefix, from empty to one byte short.
    for (size_t length = 0; length < filled.size(); ++length) check(filled.substr(0, length));
    for (size_t at = 0; at < filled.size(); ++at) {
      // XOR with 0x01, 0x80 and 0xFF flips the low bit, the high bit and every bit of the byte.
      for (const char change : {'\x01', '\x80', '\xFF'}) {
        std::string damaged = filled;
        damaged[at] = static_cast<char>(damaged[at] ^ change);
        check(damaged);
      }
    }
  });
}

// ---- golden bytes of whole default messages ----

std::string DefaultHeader() {
  // The Header's members at their defaults: cnr is a long ('L'), the rest are ints.
  return Obj("zavo.cl.Header") + Mem("cnc") + I(0) + Mem("cnu") + I(0) + Mem("cnr") + L(0) +
         Mem("session") + I(0) + Mem("os") + I(0) + "z";
}

std::string DefaultServiceHeader() {
  // ServiceHeader's four members at their defaults, all ints.
  return Obj("services.ServiceHeader") + Mem("m_CNCID") + I(0) + Mem("m_CNUID") + I(0) +
         Mem("m_CNR") + I(0) + Mem("m_SessionID") + I(0) + "z";
}

TEST(CatalogueGoldenTest, GeneralReqWithIsLan) {
  zavo::cl::GeneralReq request;
  request.isLan = 1;
  // 0x12 is 18, the length of "zavo.cl.GeneralReq". The member name is an 'S' string of length 5,
  // and isLan is an 'I' int of 1.
  static const char kExpected[] = "Mt\x00\x12zavo.cl.GeneralReqS\x00\x05isLanI\x00\x00\x00\x01z";
  // The literal holds zero bytes, so its length comes from sizeof minus the closing NUL rather
  // than from the first zero.
  const std::string expected(kExpected, sizeof(kExpected) - 1);
  EXPECT_EQ(Write(request).bytes, expected);
}

TEST(CatalogueGoldenTest, DefaultMessages) {
  zavo::cl::ReqBehavior behavior;
  CommEngine::CCMP_IE_ConnectRsp connectRsp;
  services::ReportUpdateServiceResponse reportRsp;
  // An empty list is written as 'V', a 't' type made of '[' and the item class after a 16-bit
  // length, 'l' with a zero count, and 'z'. The explicit lengths 29 and 27 keep the embedded
  // zeros. m_featureBitMap is written as a typed int, and m_success defaults to false, written as
  // "F".
  const struct {
    const char* name;
    const CZavoHesClass& message;
    std::string expected;
  } cases[] = {
      {"ReqBehavior", behavior,
       Obj("zavo.cl.ReqBehavior") + Mem("reqID") + I(0) + Mem("header") + DefaultHeader() +
           Mem("measureList") + std::string("Vt\x00\x13[zavo.cl.MeasureReql\0\0\0\0z", 29) +
           Mem("eventList") + std::string("Vt\x00\x11[zavo.cl.EventReql\0\0\0\0z", 27) + "z"},
      {"CCMP_IE_ConnectRsp", connectRsp,
       Obj("CommEngine.CCMP_IE_ConnectRsp") + Mem("m_ieId") + I(0) + Mem("m_msgLength") + I(0) +
           Mem("m_connStatues") + I(0) + Mem("m_featureBitMap") + TypedInt("CT_Uint32", 0) +
           Mem("SIZE") + I(0) + "z"},
      {"ReportUpdateServiceResponse", reportRsp,
       Obj("services.ReportUpdateServiceResponse") + Mem("serviceHeader") + DefaultServiceHeader() +
           Mem("rspID") + I(0) + Mem("m_success") + "F" + "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Write(c.message).bytes, c.expected);
  }
}

TEST(CatalogueGoldenTest, TopologyServiceRequestWithTwoEntries) {
  services::TopologyServiceRequest request;
  // Two default entries are handed over as heap objects, and the test deletes neither.
  request.req.Add(*new CommEngine::CCMP_IE_TopologyReqV3);
  request.req.Add(*new CommEngine::CCMP_IE_TopologyReqV3);
  CommEngine::CCMP_IE_TopologyReqV3 entry;
  const std::string entryBytes = Write(entry).bytes;
  const std::string expected = Obj("services.TopologyServiceRequest") + Mem("serviceHeader") +
                               DefaultServiceHeader() + Mem("reqID") + I(0) + Mem("req") +
                               List("CommEngine.CCMP_IE_TopologyReqV3", 2) + entryBytes +
                               entryBytes + "z" + Mem("clientIP") + "N" + "z";
  EXPECT_EQ(Write(request).bytes, expected);
}

// ---- MeasureReq::setBssid ----

TEST(MeasureReqTest, SetBssidFillsTheBinaryMember) {
  zavo::cl::MeasureReq measure;
  // By default bssid is null, so "N" sits between its name and the next member.
  EXPECT_NE(Write(measure).bytes.find(Mem("bssid") + "N" + Mem("crTmSrvr")), std::string::npos);
  const char address[] = "\x00\x11\x22\x33\x44\xC5";
  measure.setBssid(address, 6);
  // The message now holds its own copy of the six bytes.
  EXPECT_TRUE(measure.bssid.OwnsData());
  // Written as 'B', a 16-bit length of 6 and the bytes.
  EXPECT_NE(Write(measure).bytes.find(Mem("bssid") + "B" + Big(6, 2) + std::string(address, 6) +
                                      Mem("crTmSrvr")),
            std::string::npos);
}

TEST(MeasureReqTest, SetBssidRefusesNullAndOtherLengths) {
  const char address[] = "\x01\x02\x03\x04\x05\x06\x07";
  const struct {
    const char* bytes;
    int length;
  } cases[] = {{nullptr, 6}, {address, 5}, {address, 7}, {address, 0}, {address, -6}, {nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    zavo::cl::MeasureReq measure;
    // A valid value is set first, to check that a refused call leaves it in place.
    measure.setBssid("\xAA\xBB\xCC\xDD\xEE\xFF", 6);
    bool thrown = false;
    try {
      measure.setBssid(c.bytes, c.length);
    } catch (const zvlang::IllegalArgumentException& e) {
      thrown = true;
      EXPECT_TRUE(e.getMessage().equals(
          u"MeasureReq::setBssid() : either input is Null or has illegal length"));
      EXPECT_TRUE(e.GetFullName().equals(u"com.zavo.lang.IllegalArgumentException"));
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(std::string(measure.bssid.GetData(), measure.bssid.Length()),
              "\xAA\xBB\xCC\xDD\xEE\xFF");
  }
  // Caught as the base class too.
  zavo::cl::MeasureReq measure;
  // The exception is caught as zvlang::Exception too, and a fresh message's bssid stays null
  // afterwards.
  EXPECT_THROW(measure.setBssid(nullptr, 6), zvlang::Exception);
  EXPECT_TRUE(measure.bssid.IsNull());
}

// ---- reading replies ----

TEST(CatalogueReadTest, ResBehaviorWithAnExtraMemberIsRead) {
  // The member that ResBehavior lacks is skipped, and the whole reply is still taken.
  const std::string reply = Obj("zavo.cl.ResBehavior") + Mem("resID") + I(7) + Mem("header") +
                            DefaultHeader() + Mem("status") + I(1) + Mem("retryAfter") + I(30) +
                            Mem("desc") + "S" + Big(2, 2) + "ok" + "z";
  zavo::cl::ResBehavior response;
  const Read read = ReadInto(response, reply);
  ASSERT_EQ(read.rc, HES_OK) << read.error;
  EXPECT_EQ(read.consumed, reply.size());
  EXPECT_EQ(response.resID, 7);
  EXPECT_EQ(response.status, 1);
  EXPECT_EQ(std::u16string(response.desc.GetData(), response.desc.Length()), u"ok");
}

TEST(CatalogueReadTest, ResTopologyWithApItemsOfAnotherTypeFails) {
  // apList expects items of class zavo.cl.ApRes, so an empty list typed ApReq is refused even
  // though it has no items.
  const std::string reply = Obj("zavo.cl.ResTopology") + Mem("resID") + I(0) + Mem("apList") +
                            EmptyList("zavo.cl.ApReq") + "z";
  zavo::cl::ResTopology response;
  const Read read = ReadInto(response, reply);
  EXPECT_EQ(read.rc, HES_E_FORMAT);
  // rfind at position 0 checks that the message starts with this text.
  EXPECT_EQ(
      read.error.rfind("Expected item class \"zavo.cl.ApRes[]\" but got \"[zavo.cl.ApReq\"", 0), 0u)
      << read.error;
  EXPECT_NE(read.error.find(". This happens in member \"apList\" of class \"zavo.cl.ResTopology\""),
            std::string::npos)
      << read.error;
}

TEST(CatalogueReadTest, ConnectServiceResponseWithoutServerInfoLeavesItNull) {
  services::ConnectServiceResponse full;
  uint64_t seed = 0;
  Fill(full, seed);
  // The filled response with its last member cut out.
  const std::string bytes = Write(full).bytes;
  // The member name followed by the bytes the filled m_serverInfo writes, located in the whole
  // message.
  const std::string serverInfo = Mem("m_serverInfo") + Write(full.m_serverInfo).bytes;
  const size_t at = bytes.find(serverInfo);
  ASSERT_NE(at, std::string::npos);
  // Keeps everything before m_serverInfo and closes the object, which works because m_serverInfo
  // is the last member.
  const std::string reply = bytes.substr(0, at) + "z";
  services::ConnectServiceResponse response;
  const Read read = ReadInto(response, reply);
  ASSERT_EQ(read.rc, HES_OK) << read.error;
  EXPECT_TRUE(response.m_serverInfo.IsNull());
  // Another member of the cut reply still arrives non-null.
  EXPECT_FALSE(response.m_versionUpdate.IsNull());
  // A null member is written as "N".
  EXPECT_EQ(Write(response.m_serverInfo).bytes, "N");
}

TEST(CatalogueReadTest, NestedFailureNamesEveryEnclosingMember) {
  // "header" holds an int where "cnr" wants a long.
  const std::string reply = Obj("zavo.cl.ResBehavior") + Mem("header") + Obj("zavo.cl.Header") +
                            Mem("cnr") + I(5) + "z" + "z";
  zavo::cl::ResBehavior response;
  const Read read = ReadInto(response, reply);
  EXPECT_NE(read.rc, HES_OK);
  // Context is added from the innermost member outward.
  EXPECT_NE(read.error.find(". This happens in member \"cnr\" of class \"zavo.cl.Header\". This "
                            "happens in member \"header\" of class \"zavo.cl.ResBehavior\""),
            std::string::npos)
      << read.error;
}

}  // namespace
