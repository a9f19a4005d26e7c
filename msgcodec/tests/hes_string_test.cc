/*
 * Checks the nullable text and binary classes: how they start null, copy or borrow data, write
 * themselves and read themselves back. Text is held as UTF-16 and written as UTF-8 in chunks whose
 * 2-byte length counts UTF-16 units. Every chunk but the last is marked 's' and the last is marked
 * 'S'. Binary values use the same chunk scheme with 'b' and 'B' and byte counts. Reading accepts
 * 'N' only as the first marker, joins the chunks, and keeps the earlier value when a read fails.
 */
#include <gtest/gtest.h>
#include <msgcodec/hes_string.h>

#include <string>

#include "test_messages.h"

namespace {

using msgtest::ErrorText;
using msgtest::Len16;
using msgtest::Write;

using msgtest::B;

// Data returns the count and points units at the text; a count of zero builds an empty string
// without reading units.
std::u16string Text(const CZavoHesString& s) {
  const char16_t* units;
  const uint32_t n = s.Data(units);
  return n == 0 ? std::u16string() : std::u16string(units, n);
}

// The same for binary: a zero count yields an empty string without reading bytes.
std::string Bytes(const CZavoHesBinary& b) {
  const char* bytes;
  const uint32_t n = b.Data(bytes);
  return n == 0 ? std::string() : std::string(bytes, n);
}

TEST(HesStringTest, NewStringIsNullAndWritesN) {
  CZavoHesString s;
  EXPECT_TRUE(s.IsNull());
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_EQ(Write(s), "N");
}

TEST(HesStringTest, WrittenForms) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", B("S\0\0", 3)},
      {u"\u00E9", B("S\0\x01\xC3\xA9", 5)},
      {u"a\u20AC", B("S\0\x02"
                     "a\xE2\x82\xAC",
                     7)},
      {u"hello", B("S\0\x05hello", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    CZavoHesString s;
    ASSERT_EQ(s.Copy(c.text.data(), static_cast<uint32_t>(c.text.size())), HES_OK);
    EXPECT_FALSE(s.IsNull());
    EXPECT_EQ(Write(s), c.bytes);
  }
}

TEST(HesStringTest, LongTextIsChunkedEvery65535Units) {
  CZavoHesString s;
  const std::u16string exact(65535, u'x');
  ASSERT_EQ(s.Copy(exact.data(), 65535), HES_OK);
  // Exactly 65535 units fit one final 'S' chunk with length FF FF.
  EXPECT_EQ(Write(s), "S\xFF\xFF" + std::string(65535, 'x'));

  const std::u16string longer = std::u16string(65535, u'x') + u"\u00E9";
  ASSERT_EQ(s.Copy(longer.data(), 65536), HES_OK);
  // One more unit forces an 's' chunk of 65535 units followed by a final 'S' chunk holding the
  // single é.
  EXPECT_EQ(Write(s), "s\xFF\xFF" + std::string(65535, 'x') + B("S\0\x01\xC3\xA9", 5));
}

TEST(HesStringTest, SurrogateWritesNothing) {
  CZavoHesString s;
  // A surrogate pair, which the encoder refuses to write.
  const char16_t text[] = {u'a', 0xD83D, 0xDE00};
  ASSERT_EQ(s.Copy(text, 3), HES_OK);
  CZavoOutput out(8);
  ASSERT_EQ(out.Append("keep", 4), HES_OK);
  // Serialize fails with HES_E_NOT_SUPPORTED and leaves the output exactly as it found it.
  EXPECT_EQ(s.Serialize(out), HES_E_NOT_SUPPORTED);
  EXPECT_EQ(msgtest::Written(out), "keep");
  // DoSerialize leaves the partial bytes to the caller.
  EXPECT_EQ(s.DoSerialize(out), HES_E_NOT_SUPPORTED);
  // The header with the unit count 3 and the "a" before the pair are already out when the pair is
  // reached.
  EXPECT_EQ(msgtest::Written(out), B("keepS\0\x03"
                                     "a",
                                     8));
}

TEST(HesStringTest, CopyFormsAndOwnership) {
  CZavoHesString s;
  ASSERT_EQ(s.Copy(u"abc"), HES_OK);
  EXPECT_EQ(Text(s), u"abc");
  EXPECT_TRUE(s.OwnsData());
  ASSERT_EQ(s.Copy("\xE9t\xE9"), HES_OK);  // Latin-1 bytes
  EXPECT_EQ(Text(s), u"\u00E9t\u00E9");
  // A zero length gives an empty, non-null value with no buffer, while a null pointer makes the
  // value null again.
  ASSERT_EQ(s.Copy(u"xyz", 0), HES_OK);
  EXPECT_FALSE(s.IsNull());
  EXPECT_EQ(s.GetData(), nullptr);
  ASSERT_EQ(s.Copy(static_cast<const char16_t*>(nullptr)), HES_OK);
  EXPECT_TRUE(s.IsNull());
  // Copying its own text is safe.
  ASSERT_EQ(s.Copy(u"self"), HES_OK);
  ASSERT_EQ(s.Copy(s.GetData(), 2), HES_OK);
  EXPECT_EQ(Text(s), u"se");

  const std::u16string external = u"outside";
  // SetExternal points the string at the caller's buffer instead of copying, so the string does
  // not own it; writing still works from the borrowed text.
  s.SetExternal(external.data(), 7);
  EXPECT_FALSE(s.OwnsData());
  EXPECT_EQ(s.GetData(), external.data());
  EXPECT_EQ(Write(s), B("S\0\x07outside", 10));
}

// Shared by the string and binary read tables: the case name, input bytes, expected code and exact
// error text.
struct ReadCase {
  const char* name;
  std::string bytes;
  int rc;
  std::string error;
};

TEST(HesStringTest, ReadingStrings) {
  // 'N' is accepted only as the first marker, so it is rejected after an 's' chunk. UTF-8 decoding
  // errors carry no window of read bytes, and 4-byte sequences, which encode values above 0xFFFF,
  // are refused.
  const ReadCase cases[] = {
      {"empty", B("S\0\0", 3), HES_OK, ""},
      {"two chunks",
       B("s\0\x01"
         "aS\0\x01"
         "b",
         8),
       HES_OK, ""},
      {"e acute", B("S\0\x01\xC3\xA9", 5), HES_OK, ""},
      {"nothing", "", HES_E_NO_DATA, "Failed to read string value. Last chars read: ''"},
      {"wrong marker", "I", HES_E_FORMAT,
       "Expected string ('S', 's' or 'N') but got something else. Last chars read: 'I'"},
      {"N after chunk",
       B("s\0\x01"
         "aN",
         5),
       HES_E_FORMAT,
       "Expected string ('S', 's' or 'N') but got something else. Last chars read: 's..aN'"},
      {"no length", "S\x01", HES_E_NO_DATA,
       "Failed to read length of string value. Last chars read: 'S'"},
      {"short text",
       B("S\0\x03"
         "ab",
         5),
       HES_E_NO_DATA, "Failed to read string value. Last chars read: 'S..ab'"},
      {"no next chunk",
       B("s\0\x01"
         "a",
         4),
       HES_E_NO_DATA,
       "Expected next block of string data, but got something else. Last chars read: 's..a'"},
      {"bad 2-byte", B("S\0\x01\xC3\x28", 5), HES_E_FORMAT,
       "Corrupted utf8: Format of second byte in a two-byte encoding is not 10zzzzzz"},
      {"cut 2-byte", B("S\0\x01\xC3", 4), HES_E_FORMAT,
       "Corrupted utf8: Sequence terminated in the middle of a 2-byte char"},
      {"cut 3-byte", B("S\0\x01\xE2\x82", 5), HES_E_FORMAT,
       "Corrupted utf8: Sequence terminated in the middle of a 3-byte char"},
      {"bad 3-byte", B("S\0\x01\xE2\x82\x41", 6), HES_E_FORMAT,
       "Corrupted utf8: Format of second or third byte in a three-byte encoding is not "
       "10zzzzzz"},
      {"4-byte", B("S\0\x01\xF0\x9F\x98\x80", 7), HES_E_FORMAT,
       "utf8: Unicode value greater than 0xFFFF not supported yet"},
      {"continuation lead", B("S\0\x01\x80", 4), HES_E_FORMAT,
       "Corrupted utf8: Unsupported leading byte"},
      {"F8 lead", B("S\0\x01\xF8", 4), HES_E_FORMAT, "Corrupted utf8: Unsupported leading byte"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    CZavoHesString s;
    // Starting from "old" lets each failure be checked for keeping the earlier content.
    ASSERT_EQ(s.Copy(u"old"), HES_OK);
    CZavoInput input(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    CZavoInputParse parse(input);
    EXPECT_EQ(s.Deserialize(parse), c.rc);
    EXPECT_EQ(ErrorText(parse), c.error);
    if (c.rc != HES_OK) {
      // Failures keep the earlier content.
      EXPECT_EQ(Text(s), u"old");
      EXPECT_FALSE(s.IsNull());
    } else {
      EXPECT_FALSE(s.IsNull());
      EXPECT_EQ(input.GetNumExtracted(), c.bytes.size());
    }
  }
}

TEST(HesStringTest, ReadValues) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {B("S\0\0", 3), u""},
      {B("s\0\x01"
         "aS\0\x01"
         "b",
         8),
       u"ab"},
      {B("S\0\x01\xC3\xA9", 5), u"\u00E9"},
      {B("S\0\x02"
         "a\xE2\x82\xAC",
         7),
       u"a\u20AC"},
      // Encoded surrogates and overlong forms decode by the formula.
      {B("S\0\x02\xED\xA0\xBD\xED\xB8\x80", 9), u"\U0001F600"},
      {B("S\0\x01\xC0\x80", 5), std::u16string(1, u'\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    CZavoHesString s;
    CZavoInput input(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    CZavoInputParse parse(input);
    ASSERT_EQ(s.Deserialize(parse), HES_OK);
    EXPECT_EQ(Text(s), c.text);
    // Length counts UTF-16 units, so the encoded surrogate pair gives 2.
    EXPECT_EQ(s.Length(), c.text.size());
    // Any non-empty result that is read is held in storage the string owns.
    EXPECT_TRUE(s.OwnsData() || c.text.empty());
  }
}

TEST(HesStringTest, ReadingNullLeavesExternalTextAlone) {
  std::u16string external = u"mine";
  CZavoHesString s;
  s.SetExternal(external.data(), 4);
  // 'N' makes the string null and drops its pointer to the borrowed text, leaving the caller's
  // buffer as it was.
  CZavoInput input("N", 1);
  CZavoInputParse parse(input);
  ASSERT_EQ(s.Deserialize(parse), HES_OK);
  EXPECT_TRUE(s.IsNull());
  EXPECT_EQ(s.GetData(), nullptr);
  EXPECT_EQ(external, u"mine");
}

TEST(HesStringTest, ManyChunksReadBackWhole) {
  // 40 chunks of 32768 units, the way the Java peer chunks.
  std::string bytes;
  std::u16string expected;
  // Each chunk holds 32768 units alternating é (two bytes) and a letter (one byte), which makes
  // 49152 bytes; only the last of the 40 chunks is marked 'S', for 1,310,720 units in all.
  for (int i = 0; i < 40; ++i) {
    bytes += (i == 39 ? "S" : "s") + Len16(32768);
    for (int k = 0; k < 32768; ++k) {
      bytes += (k % 2 == 0) ? std::string("\xC3\xA9") : std::string(1, 'a' + i % 26);
      expected += (k % 2 == 0) ? u'\u00E9' : static_cast<char16_t>(u'a' + i % 26);
    }
  }
  CZavoHesString s;
  CZavoInput input(bytes.data(), static_cast<uint32_t>(bytes.size()));
  CZavoInputParse parse(input);
  ASSERT_EQ(s.Deserialize(parse), HES_OK);
  EXPECT_TRUE(Text(s) == expected);
  // Written again, it is chunked our way and reads back the same.
  CZavoOutput out(1024);
  ASSERT_EQ(s.Serialize(out), HES_OK);
  CZavoHesString again;
  CZavoInput input2(out.Data(), out.DataSize());
  CZavoInputParse parse2(input2);
  ASSERT_EQ(again.Deserialize(parse2), HES_OK);
  EXPECT_TRUE(Text(again) == expected);
}

TEST(HesBinaryTest, WrittenForms) {
  CZavoHesBinary b;
  EXPECT_TRUE(b.IsNull());
  EXPECT_EQ(Write(b), "N");
  ASSERT_EQ(b.Copy("\x01\x02\x03", 3), HES_OK);
  // For binary, the length field counts bytes.
  EXPECT_EQ(Write(b), B("B\0\x03\x01\x02\x03", 6));
  // A zero length gives an empty, non-null value written as 'B' with length 0; a null pointer
  // makes the value null whatever length is passed.
  ASSERT_EQ(b.Copy("x", 0), HES_OK);
  EXPECT_EQ(Write(b), B("B\0\0", 3));
  ASSERT_EQ(b.Copy(nullptr, 5), HES_OK);
  EXPECT_TRUE(b.IsNull());
}

TEST(HesBinaryTest, LongValueIsChunkedAndReadsBackWhole) {
  std::string value(65536, '\0');
  // Multiplying i by 7 and truncating to a byte gives varied content, so a misplaced chunk
  // boundary would change what reads back.
  for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<char>(i * 7);
  CZavoHesBinary b;
  ASSERT_EQ(b.Copy(value.data(), 65536), HES_OK);
  const std::string bytes = Write(b);
  // The 65536 bytes split into a 'b' chunk of 65535 and a final 'B' chunk of 1.
  EXPECT_EQ(bytes, "b\xFF\xFF" + value.substr(0, 65535) + B("B\0\x01", 3) + value.substr(65535));
  CZavoHesBinary back;
  CZavoInput input(bytes.data(), static_cast<uint32_t>(bytes.size()));
  CZavoInputParse parse(input);
  ASSERT_EQ(back.Deserialize(parse), HES_OK);
  EXPECT_EQ(Bytes(back), value);
  EXPECT_TRUE(back.OwnsData());
}

TEST(HesBinaryTest, ReadingBinaries) {
  // A non-binary marker after a 'b' chunk is rejected with the same text as a wrong first marker.
  const ReadCase cases[] = {
      {"empty", B("B\0\0", 3), HES_OK, ""},
      {"two chunks",
       B("b\0\x01"
         "aB\0\x02"
         "bc",
         9),
       HES_OK, ""},
      {"nothing", "", HES_E_NO_DATA, "Failed to read binary value. Last chars read: ''"},
      {"wrong marker", "S", HES_E_FORMAT,
       "Expected binary ('B', 'b' or 'N') but got something else. Last chars read: 'S'"},
      {"no length", "B", HES_E_NO_DATA,
       "Failed to read length of binary value. Last chars read: 'B'"},
      {"short bytes",
       B("B\0\x03"
         "ab",
         5),
       HES_E_NO_DATA, "Failed to read binary value. Last chars read: 'B..'"},
      {"no next chunk",
       B("b\0\x01"
         "a",
         4),
       HES_E_NO_DATA,
       "Expected next block of binary data, but got something else. Last chars read: 'b..a'"},
      {"bad next chunk",
       B("b\0\x01"
         "aS",
         5),
       HES_E_FORMAT,
       "Expected binary ('B', 'b' or 'N') but got something else. Last chars read: 'b..aS'"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    CZavoHesBinary b;
    // Starting from "old" shows that failures keep the earlier bytes; every case, good or bad,
    // leaves a non-null value.
    ASSERT_EQ(b.Copy("old", 3), HES_OK);
    CZavoInput input(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    CZavoInputParse parse(input);
    EXPECT_EQ(b.Deserialize(parse), c.rc);
    EXPECT_EQ(ErrorText(parse), c.error);
    if (c.rc != HES_OK) {
      EXPECT_EQ(Bytes(b), "old");
    }
    EXPECT_FALSE(b.IsNull());
  }
}

TEST(HesBinaryTest, ReadingNullReleasesOwnedBytes) {
  CZavoHesBinary b;
  ASSERT_EQ(b.Copy("abc", 3), HES_OK);
  CZavoInput input("N", 1);
  CZavoInputParse parse(input);
  // 'N' makes the value null with length 0 and consumes only its one byte.
  ASSERT_EQ(b.Deserialize(parse), HES_OK);
  EXPECT_TRUE(b.IsNull());
  EXPECT_EQ(b.Length(), 0u);
  EXPECT_EQ(input.GetNumExtracted(), 1u);
}

}  // namespace
