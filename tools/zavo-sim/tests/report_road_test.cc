/*
 * Tests the road a report takes: JudgeReply turning an HTTP status and body into a verdict,
 * AnswerCall answering a call the way the local endpoint does, ParseServerUrl splitting a server
 * address, and Post sending to a LocalEndpoint or to a socket the test opens itself. Calls and
 * replies are built with the msgcodec library, so both ends use the same encoding as the real
 * client. Each verdict is checked by searching its line for a telling part, not by matching the
 * whole text. ClosingServer gives Post a peer that reads the request and hangs up without
 * answering.
 */
#include "report_road.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <msgcodec/msgcodec.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

namespace zavosim {
namespace {

// Copies the encoder's buffer into a string so it can serve as an HTTP body.
std::string Bytes(const CZavoOutput& out) { return std::string(out.Data(), out.DataSize()); }

// Frames a ResBehavior as a Hessian 1.0 reply: 'r' with version 1.0 first, 'z' last; a null desc
// leaves the text unset for the case without text.
std::string ReplyBytes(int32_t id, uint8_t status, const char* desc) {
  zavo::cl::ResBehavior reply;
  reply.resID = id;
  reply.status = status;
  if (desc) reply.desc.Copy(desc);
  CZavoOutput out(256);
  out.Append("r\x01\x00", 3);
  reply.Serialize(out);
  out.Append('z');
  return Bytes(out);
}

// A call of method carrying a report 77 of one measurement and two events.
std::string SmallCall(const char* method) {
  zavo::cl::ReqBehavior report;
  report.reqID = 77;
  auto* m = new zavo::cl::MeasureReq;
  m->wifiRx = 5;
  report.measureList.Add(*m);
  for (int i = 0; i < 2; ++i) report.eventList.Add(*new zavo::cl::EventReq);
  CZavoOutput out(1024);
  // Inside a helper EXPECT_EQ marks the test failed but still returns the bytes, so the cases
  // built from them still run.
  EXPECT_EQ(MsgCodecBuildRequest(method, static_cast<uint32_t>(std::strlen(method)), report, out),
            HES_OK);
  return Bytes(out);
}

// The expected line is a substring of the verdict's line, so a case pins only the part that tells
// it apart.
struct ReplyCase {
  const char* name;
  int httpStatus;
  std::string body;
  bool success;
  const char* line;  // a part of the verdict's line
};

TEST(ReportRoadTest, OnlyAResBehaviorWithStatusZeroIsASuccess) {
  std::string summary;
  // Answering something that is no Hessian call yields a real fault body, which the cases below
  // judge like any other reply.
  const std::string fault = AnswerCall("not a call", summary);
  const std::string reply = ReplyBytes(9, 0, "fine");
  // A success needs HTTP 200 and a ResBehavior with status 0; the short raw bodies are
  // hand-written replies: a fault with no members, a fault whose first string ends early, and a
  // null result.
  const ReplyCase cases[] = {
      {"status 0", 200, reply, true, "accepted: reply 9, status 0 \"fine\""},
      {"status 0 without text", 200, ReplyBytes(9, 0, nullptr), true, "reply 9, status 0"},
      {"another status", 200, ReplyBytes(9, 3, "busy"), false,
       "the server refused the report: reply 9, status 3 \"busy\""},
      {"status 255", 200, ReplyBytes(9, 255, "x"), false, "status 255"},
      {"HTTP 500", 500, reply, false, "HTTP 500 Internal Server Error instead of a reply"},
      {"HTTP 302", 302, reply, false, "HTTP 302 instead of a reply"},
      {"fault", 200, fault, false, "Hessian fault: ProtocolException: expected a Hessian 1.0 call"},
      {"fault without members", 200, std::string("r\x01\x00" "fz", 5), false, "fault: ?"},
      {"fault cut short", 200, std::string("r\x01\x00" "fS\x00\x04" "co", 9), false, "fault"},
      {"null result", 200, std::string("r\x01\x00" "Nz", 5), false, "no ResBehavior (null)"},
      {"empty body", 200, "", false, "not a ResBehavior"},
      {"no terminating z", 200, reply.substr(0, reply.size() - 1), false,
       "Failed to read the terminating 'z'"},
      {"another class", 200, SmallCall("x"), false, "not a ResBehavior"},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Verdict verdict = JudgeReply(c.httpStatus, c.body);
    EXPECT_EQ(verdict.success, c.success);
    EXPECT_NE(verdict.line.find(c.line), std::string::npos) << verdict.line;
  }
}

TEST(ReportRoadTest, TheEndpointAnswersAReportWithItsIdAndFaultsForAnythingElse) {
  std::string summary;
  // The report's reqID 77 must come back as resID, and summary must count the one measurement and
  // two events SmallCall puts in.
  const std::string answer = AnswerCall(SmallCall(kMethod), summary);
  zavo::cl::ResBehavior reply;
  CZavoInput input(answer.data(), static_cast<uint32_t>(answer.size()));
  CZavoInputParse parse(input);
  // Decoded with the codec a client uses, so the answer must be a well-formed reply, not just
  // bytes that look right.
  ASSERT_EQ(MsgCodecReadResponse(reply, parse), HES_OK);
  EXPECT_EQ(static_cast<int32_t>(reply.resID), 77);
  EXPECT_EQ(static_cast<uint8_t>(reply.status), 0);
  EXPECT_EQ(summary, "reportBehavior 77: received 1 measurements and 2 events, answered status 0");

  // One valid call, cut at different points: inside the method name, halfway, just before its
  // final 'z', or with 'N' in place of it.
  const std::string call = SmallCall(kMethod);
  const struct {
    const char* name;
    std::string body;
    const char* line;
  } bad[] = {
      {"other method", SmallCall("reportOther"), "NoSuchMethodException: no method reportOther"},
      {"empty", "", "expected a Hessian 1.0 call"},
      {"cut in the name", call.substr(0, 9), "ends inside the method name"},
      {"cut in the report", call.substr(0, call.size() / 2), "ProtocolException"},
      {"no terminating z", call.substr(0, call.size() - 1), "terminating 'z' of the call"},
      {"something else after the report", call.substr(0, call.size() - 1) + "N", "terminating"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    // Every bad call must still arrive as HTTP 200 with a fault body, and the verdict must name
    // both the fault and its reason.
    const Verdict verdict = JudgeReply(200, AnswerCall(c.body, summary));
    EXPECT_FALSE(verdict.success);
    EXPECT_NE(verdict.line.find("Hessian fault"), std::string::npos) << verdict.line;
    EXPECT_NE(verdict.line.find(c.line), std::string::npos) << verdict.line;
  }
}

// http defaults to port 80 and https to 443, a missing path becomes "/", and an IPv6 host keeps
// its brackets; the port must be digits from 1 to 65535, and a scheme other than http or https,
// user info or an open bracket is refused.
TEST(ReportRoadTest, ServerAddresses) {
  const struct {
    const char* url;
    bool ok;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"http://127.0.0.1:8080/report", true, "127.0.0.1", 8080, "/report"},
      {"http://reports.example", true, "reports.example", 80, "/"},
      {"https://reports.example/a/b", true, "reports.example", 443, "/a/b"},
      {"http://[::1]:9000/x", true, "[::1]", 9000, "/x"},
      {"ftp://host/", false, "", 0, ""},
      {"127.0.0.1:8080", false, "", 0, ""},
      {"http://:8080/", false, "", 0, ""},
      {"http://host:0/", false, "", 0, ""},
      {"http://host:65536/", false, "", 0, ""},
      {"http://host:80x/", false, "", 0, ""},
      {"http://user@host/", false, "", 0, ""},
      {"http://[::1/", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    ServerUrl url;
    std::string why;
    ASSERT_EQ(ParseServerUrl(c.url, url, why), c.ok) << why;
    if (!c.ok) {
      // A refused address must always say why.
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.path, c.path);
  }
}

TEST(ReportRoadTest, APostToTheLocalEndpointComesBackAccepted) {
  LocalEndpoint endpoint;
  ASSERT_TRUE(endpoint.Start(true));
  ServerUrl url;
  std::string why;
  ASSERT_TRUE(ParseServerUrl(endpoint.Url(), url, why));
  const PostResult result = Post(url, SmallCall(kMethod), 5);
  ASSERT_TRUE(result.answered) << result.failure;
  EXPECT_EQ(result.status, 200);
  const Verdict verdict = JudgeReply(result.status, result.body);
  EXPECT_TRUE(verdict.success) << verdict.line;
  // The 77 comes from SmallCall's reqID, echoed back by the endpoint.
  EXPECT_NE(verdict.line.find("reply 77"), std::string::npos);
}

// A run that posts nothing stops its endpoint right after starting it, before the listening
// thread may have begun its loop.
TEST(ReportRoadTest, AnEndpointStoppedAtOnceStops) {
  // Fifty rounds make it likely that at least one stop lands before the listening loop has begun.
  for (int i = 0; i < 50; ++i) {
    LocalEndpoint endpoint;
    ASSERT_TRUE(endpoint.Start(true));
    endpoint.Stop();
  }
}

// A listening socket of the test's own that accepts one connection, reads what comes, and
// closes without answering.
class ClosingServer {
 public:
  // The zeroed address leaves port 0, so the system picks a free loopback port and getsockname
  // reads it back.
  ClosingServer() {
    mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(mSocket, 1);
    socklen_t length = sizeof address;
    ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this] {
      const int client = ::accept(mSocket, nullptr, nullptr);
      // accept fails when the destructor shuts the socket down before any client came, and the
      // thread then ends.
      if (client < 0) return;
      // Takes the whole request (until nothing more comes for a moment), then hangs up.
      timeval wait{0, 200000};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      char buffer[4096];
      // The loop ends when the peer closes or when 200 ms pass with nothing read, since the
      // receive timeout makes recv return -1.
      while (::recv(client, buffer, sizeof buffer, 0) > 0) {
      }
      ::close(client);
    });
  }
  // shutdown comes first so an accept still waiting returns and join cannot hang; the socket is
  // closed only after the thread is done with it.
  ~ClosingServer() {
    ::shutdown(mSocket, SHUT_RDWR);
    mThread.join();
    ::close(mSocket);
  }
  int Port() const { return mPort; }

 private:
  int mSocket = -1;
  int mPort = 0;
  std::thread mThread;
};

TEST(ReportRoadTest, TransportFailuresSayWhatHappened) {
  ServerUrl url;
  std::string why;
  {
    // The inner block destroys the server before the second Post, so its port is closed by then.
    ClosingServer server;
    ASSERT_TRUE(ParseServerUrl("http://127.0.0.1:" + std::to_string(server.Port()) + "/", url, why));
    const PostResult result = Post(url, SmallCall(kMethod), 5);
    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.failure, "the connection was closed before a reply");
  }
  // A port nobody listens on: the closed server's own.
  const PostResult refused = Post(url, "x", 5);
  EXPECT_FALSE(refused.answered);
  // rfind with position 0 only matches at the start, which makes this a prefix test.
  EXPECT_EQ(refused.failure.rfind("cannot connect to 127.0.0.1:", 0), 0u) << refused.failure;
}

}  // namespace
}  // namespace zavosim
