/*
 * Tests CIPCMsg's framing of numbered messages over a pipe, using CMemoryPipe to serve canned
 * input and to record what was written, the Write calls and each Read count. A client frame is a
 * three-digit number, a five-digit body length and then the body. A server frame adds one flag
 * character after the number, so "00700003abc" is client message 7 with body "abc", and
 * "042100000" is server message 42, flag on, with an empty body. Each test also compares the
 * logged lines, as whole SLogLine values, with the expected Trace values.
 */
#include <gtest/gtest.h>
#include <pipelink/ipc_msg.h>

#include <string>
#include <vector>

#include "memory_pipe.h"

namespace {

using pipelink_testing::CMemoryPipe;
using pipelink_testing::Trace;
using zavo::CIPCMsg;

// The fixture supplies the logger: Lines returns what it gathered, ClearLines empties it, and
// mLogger can switch it off.
class IpcMsgTest : public pipelink_testing::TraceTest {};

std::u16string Repeat(char16_t unit, size_t count) { return std::u16string(count, unit); }

// The frames are shared with processes built apart from this library: their characters are
// pinned here (docs/file-formats.md).
TEST_F(IpcMsgTest, WritesGoldenFrames) {
  // A body of 99999 characters is the most that five length digits carry, so it is the largest
  // body in either direction.
  const std::u16string longBody = Repeat(u'z', 99999);
  struct Case {
    const char* name;
    bool server;
    int number;
    std::u16string body;
    bool flag;
    std::u16string frame;
    SLogLine trace;
  } cases[] = {
      {"client", false, 7, u"abc", false, u"00700003abc", Trace(21, 3, 1812, u"mem|7|3|")},
      {"server, empty body", true, 42, u"", true, u"042100000", Trace(47, 3, 1814, u"mem|42|1|0|")},
      {"server, flag off", true, 0, u"x", false, u"000000001x", Trace(47, 3, 1814, u"mem|0|0|1|")},
      {"client, U+0000 inside", false, 5, std::u16string(u"a\0b", 3), false,
       std::u16string(u"00500003a\0b", 11), Trace(21, 3, 1812, u"mem|5|3|")},
      {"client, non-ASCII", false, 12, u"h\u00E9\u20AC\U0001F600", false,
       u"01200005h\u00E9\u20AC\U0001F600", Trace(21, 3, 1812, u"mem|12|5|")},
      {"client, largest", false, 999, longBody, false, u"99999999" + longBody,
       Trace(21, 3, 1812, u"mem|999|99999|")},
      {"server, largest", true, 999, longBody, true, u"999199999" + longBody,
       Trace(47, 3, 1814, u"mem|999|1|99999|")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines are cleared for each case, so each case sees only its own single line.
    ClearLines();
    CMemoryPipe pipe;
    // The body is built from a view with its own length, so the embedded U+0000 of one case is
    // kept.
    const CZavoString body{std::u16string_view(c.body)};
    EXPECT_TRUE(c.server ? CIPCMsg::WriteServerMsg(&pipe, c.number, body, c.flag)
                         : CIPCMsg::WriteClientMsg(&pipe, c.number, body));
    EXPECT_TRUE(pipe.written == c.frame);
    EXPECT_EQ(pipe.writeCalls, 1);  // one Write per message
    EXPECT_EQ(Lines(), std::vector<SLogLine>{c.trace});
  }
}

TEST_F(IpcMsgTest, ReadsFramesWithOneReadForHeaderAndOneForBody) {
  struct Case {
    const char* name;
    bool server;
    std::u16string incoming;
    int number;
    bool flag;
    std::u16string body;
    std::vector<int> reads;
    SLogLine trace;
  } cases[] = {
      {"client", false, u"00700003abc", 7, false, u"abc", {8, 3}, Trace(82, 3, 1816, u"mem|7|3|")},
      {"server, empty body",
       true,
       u"042100000",
       42,
       true,
       u"",
       {9, 0},
       Trace(121, 3, 1818, u"mem|42|1|0|")},
      {"server, flag off",
       true,
       u"000000001x",
       0,
       false,
       u"x",
       {9, 1},
       Trace(121, 3, 1818, u"mem|0|0|1|")},
      {"client, next frame left in the pipe",
       false,
       u"00100001a00200001b",
       1,
       false,
       u"a",
       {8, 1},
       Trace(82, 3, 1816, u"mem|1|1|")},
      {"client, U+0000 inside",
       false,
       std::u16string(u"00500003a\0b", 11),
       5,
       false,
       std::u16string(u"a\0b", 3),
       {8, 3},
       Trace(82, 3, 1816, u"mem|5|3|")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLines();
    CMemoryPipe pipe(c.incoming);
    // The outputs start at values that no case expects (-1, the inverted flag, "old"), so a read
    // that skipped a field would show it.
    int number = -1;
    bool flag = !c.flag;
    CZavoString body(u"old");
    EXPECT_TRUE(c.server ? CIPCMsg::ReadServerMsg(&pipe, number, flag, body)
                         : CIPCMsg::ReadClientMsg(&pipe, number, body));
    EXPECT_EQ(number, c.number);
    if (c.server) {
      EXPECT_EQ(flag, c.flag);
    }
    EXPECT_TRUE(body.Str() == c.body);
    // The header is read in one Read of 8 characters for a client or 9 for a server, and then the
    // parsed length gives one body Read. In the case with a next frame left in the pipe, {8, 1}
    // shows that no more than one frame is taken.
    EXPECT_EQ(pipe.readCounts, c.reads);
    EXPECT_EQ(Lines(), std::vector<SLogLine>{c.trace});
  }
}

// Numbers at both ends of the three-digit range, with empty, short, surrogate-pair and 99999-unit
// bodies, are written both ways and then read back.
TEST_F(IpcMsgTest, WhatIsWrittenReadsBack) {
  const std::u16string bodies[] = {u"", u"abc", u"\u00E9\U0001F600", Repeat(u'\u4E2D', 99999)};
  for (int number : {0, 7, 999}) {
    for (const std::u16string& text : bodies) {
      for (bool flag : {false, true}) {
        SCOPED_TRACE(testing::Message() << number << " " << text.size() << " " << flag);
        const CZavoString body{std::u16string_view(text)};
        CMemoryPipe client, server;
        ASSERT_TRUE(CIPCMsg::WriteClientMsg(&client, number, body));
        ASSERT_TRUE(CIPCMsg::WriteServerMsg(&server, number, body, flag));
        // Each pipe is fed back what it just wrote, so the reader parses exactly the writer's
        // frame.
        client.incoming = client.written;
        server.incoming = server.written;
        int gotNumber = -1;
        bool gotFlag = !flag;
        CZavoString got;
        ASSERT_TRUE(CIPCMsg::ReadClientMsg(&client, gotNumber, got));
        EXPECT_EQ(gotNumber, number);
        EXPECT_TRUE(got == body);
        // The outputs are reset between the two reads, so the server read must fill them itself.
        gotNumber = -1;
        got = u"";
        ASSERT_TRUE(CIPCMsg::ReadServerMsg(&server, gotNumber, gotFlag, got));
        EXPECT_EQ(gotNumber, number);
        EXPECT_EQ(gotFlag, flag);
        EXPECT_TRUE(got == body);
      }
    }
  }
}

// Every call with a null pipe returns false, leaves its outputs as they were and logs one line
// with empty fields, since there is no pipe to name.
TEST_F(IpcMsgTest, NullPipeTouchesNothing) {
  int number = 5;
  bool flag = true;
  CZavoString body(u"keep");
  EXPECT_FALSE(CIPCMsg::WriteClientMsg(nullptr, 7, u"abc"));
  EXPECT_FALSE(CIPCMsg::WriteServerMsg(nullptr, 7, u"abc", true));
  EXPECT_FALSE(CIPCMsg::ReadClientMsg(nullptr, number, body));
  EXPECT_FALSE(CIPCMsg::ReadServerMsg(nullptr, number, flag, body));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(flag);
  EXPECT_EQ(body, CZavoString(u"keep"));
  const std::vector<SLogLine> want = {Trace(11, 1, 1768, u""), Trace(36, 1, 1768, u""),
                                      Trace(62, 1, 1768, u""), Trace(97, 1, 1768, u"")};
  EXPECT_EQ(Lines(), want);
}

// A header that is short or not made of digits where digits belong is refused before anything
// is stored, and no body is asked of the pipe: a stray length never becomes a huge read.
TEST_F(IpcMsgTest, RefusesBadHeaders) {
  struct Case {
    const char* name;
    bool server;
    std::u16string incoming;
  } cases[] = {
      {"client, 5 of 8 characters", false, u"00700"},
      {"client, nothing", false, u""},
      {"client, letter in number", false, u"0a700003abc"},
      {"client, letter in length", false, u"00700x03abc"},
      {"client, sign in length", false, u"007-0003abc"},
      {"client, blank in number", false, u" 0700003abc"},
      {"client, blank in length", false, u"007 0003abc"},
      {"client, full-width digit", false, u"00\uFF1700003abc"},
      {"server, 5 of 9 characters", true, u"04210"},
      {"server, letter in number", true, u"0x2100000"},
      {"server, letter in length", true, u"0421000z0"},
      {"server, sign in length", true, u"0421-0003abc"},
  };
  // Blanks, signs and a full-width digit are all refused, so only the ASCII characters 0 to 9 pass
  // as digits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLines();
    CMemoryPipe pipe(c.incoming);
    int number = 5;
    bool flag = false;
    CZavoString body(u"keep");
    EXPECT_FALSE(c.server ? CIPCMsg::ReadServerMsg(&pipe, number, flag, body)
                          : CIPCMsg::ReadClientMsg(&pipe, number, body));
    EXPECT_EQ(number, 5);
    EXPECT_FALSE(flag);
    EXPECT_EQ(body, CZavoString(u"keep"));
    // Exactly one header Read is made, even when less input is there: the five characters "00700"
    // still ask for 8.
    EXPECT_EQ(pipe.readCounts, std::vector<int>{c.server ? 9 : 8});
    EXPECT_EQ(Lines(), std::vector<SLogLine>{Trace(c.server ? 104 : 69, 1, 1815, u"mem|")});
  }
}

// The server flag is read as the platform reads a boolean; only the digit fields are checked.
TEST_F(IpcMsgTest, ServerFlagIsReadAsABoolean) {
  struct Case {
    char16_t flag;
    bool want;
  } cases[] = {{u'0', false}, {u'1', true}, {u'7', true}, {u'x', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flag));
    // The frame is "042", then the flag character, then "00000" for an empty body. Only the flag
    // differs between cases, so '7' giving true and 'x' giving false come from the boolean reading
    // alone.
    CMemoryPipe pipe(std::u16string(u"042") + c.flag + u"00000");
    int number = 0;
    bool flag = !c.want;
    CZavoString body;
    EXPECT_TRUE(CIPCMsg::ReadServerMsg(&pipe, number, flag, body));
    EXPECT_EQ(flag, c.want);
  }
}

TEST_F(IpcMsgTest, BodyThatCannotBeReadKeepsTheHeader) {
  CMemoryPipe client(u"00700005abc");
  int number = 0;
  CZavoString body(u"keep");
  // "00700005abc" promises 5 body characters while only 3 remain, so the body Read fails after the
  // number 7 has already been stored.
  EXPECT_FALSE(CIPCMsg::ReadClientMsg(&client, number, body));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(body, CZavoString(u"keep"));  // as this pipe's failed Read left it

  CMemoryPipe server(u"042100005abc");
  bool flag = false;
  // In "042100005abc", the number 42 and flag true are stored before the body Read of 5 fails.
  EXPECT_FALSE(CIPCMsg::ReadServerMsg(&server, number, flag, body));
  EXPECT_EQ(number, 42);
  EXPECT_TRUE(flag);

  // Each failing read logs its header line and then one line for the failed body Read.
  const std::vector<SLogLine> want = {Trace(82, 3, 1816, u"mem|7|5|"), Trace(86, 1, 1817, u"mem|"),
                                      Trace(121, 3, 1818, u"mem|42|1|5|"),
                                      Trace(125, 1, 1817, u"mem|")};
  EXPECT_EQ(Lines(), want);
}

TEST_F(IpcMsgTest, FailedWriteIsReported) {
  CMemoryPipe pipe;
  pipe.failWrites = true;
  EXPECT_FALSE(CIPCMsg::WriteClientMsg(&pipe, 7, u"abc"));
  EXPECT_FALSE(CIPCMsg::WriteServerMsg(&pipe, 8, u"", false));
  // Each message logs the line for its frame first and then a second line for the failed Write.
  const std::vector<SLogLine> want = {Trace(21, 3, 1812, u"mem|7|3|"), Trace(25, 1, 1813, u"mem|"),
                                      Trace(47, 3, 1814, u"mem|8|0|0|"),
                                      Trace(51, 1, 1813, u"mem|")};
  EXPECT_EQ(Lines(), want);
}

// A number or body the header cannot carry would make a frame that reads back as something
// else: it is refused and nothing reaches the pipe.
TEST_F(IpcMsgTest, RefusesWhatTheHeaderCannotCarry) {
  // The cases are one past each limit: three digits carry 0 to 999, and five carry bodies of up to
  // 99999 characters.
  const std::u16string tooLong = Repeat(u'z', 100000);
  struct Case {
    const char* name;
    int number;
    std::u16string body;
    const char16_t* clientTrace;
    const char16_t* serverTrace;
  } cases[] = {
      {"number 1000", 1000, u"abc", u"frame out of range|mem|1000|3|",
       u"frame out of range|mem|1000|3|"},
      {"negative number", -1, u"abc", u"frame out of range|mem|-1|3|",
       u"frame out of range|mem|-1|3|"},
      {"body of 100000", 1, tooLong, u"frame out of range|mem|1|100000|",
       u"frame out of range|mem|1|100000|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLines();
    CMemoryPipe pipe;
    const CZavoString body{std::u16string_view(c.body)};
    EXPECT_FALSE(CIPCMsg::WriteClientMsg(&pipe, c.number, body));
    EXPECT_FALSE(CIPCMsg::WriteServerMsg(&pipe, c.number, body, true));
    // Neither kind of message reaches Write, and each logs only one out-of-range line.
    EXPECT_EQ(pipe.writeCalls, 0);
    const std::vector<SLogLine> want = {Trace(16, 1, 0, c.clientTrace),
                                        Trace(41, 1, 0, c.serverTrace)};
    EXPECT_EQ(Lines(), want);
  }
}

// A disabled logger gets no lines, and the pipe is not even asked its name.
TEST_F(IpcMsgTest, DisabledLoggerCostsThePipeNothing) {
  mLogger.SetEnabled(false);
  // The first frame reads back, the second promises 5 characters with only 2 left, and the third
  // read finds nothing.
  CMemoryPipe pipe(u"00700003abc00700005ab");
  pipe.failWrites = true;
  int number = 0;
  CZavoString body;
  EXPECT_FALSE(CIPCMsg::WriteClientMsg(&pipe, 7, u"abc"));
  EXPECT_FALSE(CIPCMsg::WriteClientMsg(&pipe, 1000, u"abc"));
  EXPECT_TRUE(CIPCMsg::ReadClientMsg(&pipe, number, body));
  EXPECT_FALSE(CIPCMsg::ReadClientMsg(&pipe, number, body));
  EXPECT_FALSE(CIPCMsg::ReadClientMsg(&pipe, number, body));
  // With logging off, the failed write, the out-of-range write, the good read and both failing
  // reads all run without asking the pipe for its name.
  EXPECT_EQ(pipe.nameCalls, 0);
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
