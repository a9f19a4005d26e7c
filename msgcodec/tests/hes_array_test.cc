/*
 * Checks CZavoHesArray, the typed list of objects, through its wire bytes. A list is 'V', a 't'
 * type made of '[' and the item class, 'l' with a 32-bit count, the items and 'z', or just "N"
 * when null. The tests cover how the slots grow and are kept, the exact error text at each point
 * where reading can fail, and that a failed read empties the list without making it null. They
 * also check that CZavoHesSkipArray reads any list.
 */
#include <gtest/gtest.h>
#include <msgcodec/hes_array.h>

#include <string>

#include "test_messages.h"

namespace {

using msgtest::ErrorText;
using msgtest::MemberName;
using msgtest::Outcome;
using msgtest::ReadInto;
using msgtest::TypeName;
using msgtest::Write;

using msgtest::B;
// 'l' followed by n big-endian, so Count(2) is 'l', 0, 0, 0, 2.
std::string Count(uint32_t n) {
  return std::string{'l', static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 8), static_cast<char>(n)};
}
// A GeneralReq object with one int member. Only the low byte of isLan is set, so values from 0 to
// 255 come out as given.
std::string GeneralReq(int isLan) {
  return "M" + TypeName("zavo.cl.GeneralReq") + MemberName("isLan") +
         std::string{'I', 0, 0, 0, static_cast<char>(isLan)} + "z";
}

TEST(HesArrayTest, EmptyListGoldenBytes) {
  CZavoHesArray<msgtest::Item> list;
  // A new list is empty, not null.
  EXPECT_FALSE(list.IsNull());
  EXPECT_EQ(Write(list), "V" + TypeName("[zavo.cl.Item") + Count(0) + "z");
  ASSERT_EQ(list.SetNull(true), HES_OK);
  EXPECT_EQ(Write(list), "N");
  // A list of items without a namespace.
  CZavoHesArray<msgtest::Plain> plain;
  EXPECT_EQ(Write(plain), "V" + TypeName("[Plain") + Count(0) + "z");
}

TEST(HesArrayTest, GrowthAndOwnership) {
  CZavoHesArray<msgtest::GeneralReq> list;
  // In this test the capacity goes from 0 to 20 over the first twenty adds, then to 60 on the
  // twenty-first.
  EXPECT_EQ(list.Capacity(), 0);
  for (int i = 0; i < 20; ++i) {
    auto* item = new msgtest::GeneralReq;
    item->isLan = static_cast<int8_t>(i);
    ASSERT_EQ(list.Add(*item), HES_OK);
  }
  EXPECT_EQ(list.Capacity(), 20);
  ASSERT_EQ(list.Add(*new msgtest::GeneralReq), HES_OK);
  EXPECT_EQ(list.Capacity(), 60);
  EXPECT_EQ(list.Count(), 21);
  EXPECT_EQ(static_cast<int8_t>(list.GetAt(19)->isLan), 19);
  // An index below zero or at Count gives nullptr.
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAt(21), nullptr);
  // A request below the current capacity changes nothing.
  ASSERT_EQ(list.AllocateAtLeast(10), HES_OK);
  EXPECT_EQ(list.Capacity(), 60);
  // Reset drops the items but keeps the slots and the non-null state.
  list.Reset();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 60);
  EXPECT_FALSE(list.IsNull());
}

TEST(HesArrayTest, ItemsAreWrittenInOrderNullItemsAsN) {
  CZavoHesArray<msgtest::GeneralReq> list;
  auto* first = new msgtest::GeneralReq;
  first->isLan = 1;
  auto* second = new msgtest::GeneralReq;
  // A null item is written as "N" inside the list and read back as a null item.
  second->SetNull(true);
  ASSERT_EQ(list.Add(*first), HES_OK);
  ASSERT_EQ(list.Add(*second), HES_OK);
  const std::string bytes =
      "V" + TypeName("[zavo.cl.GeneralReq") + Count(2) + GeneralReq(1) + "N" + "z";
  EXPECT_EQ(Write(list), bytes);
  CZavoHesArray<msgtest::GeneralReq> back;
  const Outcome r = ReadInto(back, bytes);
  ASSERT_EQ(r.rc, HES_OK) << r.error;
  ASSERT_EQ(back.Count(), 2);
  EXPECT_TRUE(back.GetAt(1)->IsNull());
}

TEST(HesArrayTest, ReadingErrors) {
  const std::string type = TypeName("[zavo.cl.GeneralReq");
  struct Case {
    const char* name;
    std::string bytes;
    int rc;
    std::string error;
  };
  // Each "Last chars read" shows the last bytes read, at most sixteen in these cases, with length
  // and count bytes shown as '.'. "variable length" sends the count 0xFFFFFFFF, which reads as
  // negative. "huge count, no items" announces 0x7FFFFFFF items and fails where the first one
  // should be.
  const Case cases[] = {
      {"nothing", "", HES_E_NO_DATA, "Failed to get array content indicator. Last chars read: ''"},
      {"not V", "M", HES_E_FORMAT,
       "Expected array content indicator ('V' or 'N') but got something else. Last chars read: "
       "'M'"},
      {"no t", "V", HES_E_NO_DATA, "Failed to read array item type. Last chars read: 'V'"},
      {"not t", "Vl", HES_E_FORMAT,
       "Expected 't' and then type length (of array item), but got something else. Last chars "
       "read: 'Vl'"},
      {"no length", "Vt", HES_E_NO_DATA,
       "Failed to get array item's class name length (after 't'). Last chars read: 'Vt'"},
      {"anonymous", B("Vt\0\0", 4) + Count(0) + "z", HES_E_NOT_SUPPORTED,
       "Anonymous lists not supported. Last chars read: 'Vt..'"},
      {"short type", B("Vt\0\x09[zavo", 9), HES_E_NO_DATA,
       "Failed to read item's class name. Last chars read: 'Vt..'"},
      {"no bracket", "V" + TypeName("zavo.cl.GeneralReq"), HES_E_FORMAT,
       "Expected list item class name to start with with '[', but it didn't. Last chars read: "
       "'vo.cl.GeneralReq'"},
      {"other item class", "V" + TypeName("[zavo.cl.MeasureReq") + Count(0) + "z", HES_E_FORMAT,
       "Expected item class \"zavo.cl.GeneralReq[]\" but got \"[zavo.cl.MeasureReq\". Last "
       "chars read: 'vo.cl.MeasureReq'"},
      {"no l", "V" + type, HES_E_NO_DATA,
       "Failed to read array length indicator. Last chars read: 'vo.cl.GeneralReq'"},
      {"not l", "V" + type + "x", HES_E_FORMAT,
       "Expected 'l' and then array length , but got something else. Last chars read: "
       "'o.cl.GeneralReqx'"},
      {"short count", "V" + type + "l\0", HES_E_NO_DATA,
       "Failed to read array length indicator. Last chars read: 'o.cl.GeneralReql'"},
      {"variable length", "V" + type + B("l\xFF\xFF\xFF\xFF", 5), HES_E_NOT_SUPPORTED,
       "Got negative length, indicating variable length list, which is currently not "
       "supported. Last chars read: '.GeneralReql....'"},
      {"no z", "V" + type + Count(0), HES_E_NO_DATA,
       "Failed to read array's terminating 'z'. Last chars read: '.GeneralReql....'"},
      {"not z", "V" + type + Count(0) + "x", HES_E_FORMAT,
       "Expected array's terminating 'z', but got something else. Last chars read: "
       "'GeneralReql....x'"},
      {"huge count, no items", "V" + type + B("l\x7F\xFF\xFF\xFF", 5), HES_E_NO_DATA,
       "Failed to get content indicator ('M' or 'N'). Last chars read: '.GeneralReql....'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZavoHesArray<msgtest::GeneralReq> list;
    // The list starts with one item so that the emptying on failure can be seen.
    ASSERT_EQ(list.Add(*new msgtest::GeneralReq), HES_OK);
    const Outcome r = ReadInto(list, c.bytes);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.error, c.error);
    // Every failure leaves the list empty but not null.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.IsNull());
  }
}

TEST(HesArrayTest, HugeCountReservesNothingUpFront) {
  // Two billion items announced, three sent: the slots grow only with the items read.
  const std::string bytes =
      "V" + TypeName("[zavo.cl.GeneralReq") + B("l\x7F\xFF\xFF\xFF", 5) + "NNN";
  CZavoHesArray<msgtest::GeneralReq> list;
  const Outcome r = ReadInto(list, bytes);
  EXPECT_EQ(r.rc, HES_E_NO_DATA);
  EXPECT_EQ(list.Count(), 0);
  // A capacity of 20 matches the first growth step in GrowthAndOwnership, not the announced count.
  EXPECT_EQ(list.Capacity(), 20);
}

TEST(HesArrayTest, MalformedThirdItemEmptiesTheList) {
  // The third item has "F" where isLan needs an 'I' int.
  const std::string bytes = "V" + TypeName("[zavo.cl.GeneralReq") + Count(4) + GeneralReq(1) +
                            GeneralReq(2) + "M" + TypeName("zavo.cl.GeneralReq") +
                            MemberName("isLan") + "F" + "z" + GeneralReq(4) + "z";
  CZavoHesArray<msgtest::GeneralReq> list;
  const Outcome r = ReadInto(list, bytes);
  EXPECT_EQ(r.rc, HES_E_FORMAT);
  EXPECT_EQ(r.error,
            "Expected integer ('I'), but got something else. Last chars read: "
            "'ReqS..isLanFzMt.'. This happens in member \"isLan\" of class "
            "\"zavo.cl.GeneralReq\"");
  // Two items were read before the failure, yet none remain.
  EXPECT_EQ(list.Count(), 0);
}

TEST(HesArrayTest, ReadingNullAndReadingAgain) {
  CZavoHesArray<msgtest::GeneralReq> list;
  // "N" makes the list null; reading a list afterwards makes it non-null again.
  ASSERT_EQ(ReadInto(list, "N").rc, HES_OK);
  EXPECT_TRUE(list.IsNull());
  const std::string bytes = "V" + TypeName("[zavo.cl.GeneralReq") + Count(1) + GeneralReq(3) + "z";
  ASSERT_EQ(ReadInto(list, bytes).rc, HES_OK);
  EXPECT_FALSE(list.IsNull());
  ASSERT_EQ(list.Count(), 1);
  // Reading replaces what was there.
  ASSERT_EQ(ReadInto(list, bytes).rc, HES_OK);
  // The second read replaces the item, so the count stays 1.
  EXPECT_EQ(list.Count(), 1);
}

TEST(HesArrayTest, SkipArrayReadsAnyListAndKeepsNothingTyped) {
  // Items of every kind: a null, an object, a one-character string, a nested list holding one
  // true, and a long of 1.
  const std::string bytes = "V" + TypeName("[some.Other") + Count(5) + "N" + GeneralReq(1) +
                            B("S\0\x01"
                              "x",
                              4) +
                            "V" + TypeName("[x") + Count(1) + "T" + "z" +
                            std::string("L\0\0\0\0\0\0\0\x01", 9) + "z";
  CZavoHesSkipArray skip;
  const Outcome r = ReadInto(skip, bytes);
  EXPECT_EQ(r.rc, HES_OK) << r.error;
  // Every byte is taken, including the nested list.
  EXPECT_EQ(r.consumed, bytes.size());
  // A list of skip objects that checks its item class accepts only the empty type name.
  CZavoHesArray<CZavoHesSkipObject> typed;
  // "[some.Other" does not match the skip object's item class, so the typed read fails.
  EXPECT_EQ(ReadInto(typed, bytes).rc, HES_E_FORMAT);
}

}  // namespace
