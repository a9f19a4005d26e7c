// The behaviour report's road: the call's bytes, the HTTP POST that carries them, the verdict on
// the reply, and the local test endpoint that answers as a report server would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zavo::cl {
class ReqBehavior;
}

namespace zavosim {

inline constexpr const char* kMethod = "reportBehavior";
inline constexpr const char* kContentType = "application/x-hessian";

// What a server's answer means for the report.
struct Verdict {
  bool success = false;
  std::string line;  // one line that says what happened, for the user
};

// Judges an HTTP answer: status 200 and a body that reads as a ResBehavior with status 0 is a
// success; another HTTP status, a Hessian fault, a body that is no ResBehavior (or none) and
// another status are failures.
Verdict JudgeReply(int httpStatus, std::string_view body);

// The result of one POST: either an HTTP answer (status and body) or a transport failure.
struct PostResult {
  bool answered = false;
  int status = 0;
  std::string body;
  std::string failure;  // when not answered: what went wrong, in a few words
};

// A server address: http://HOST[:PORT][/PATH] (https too); false with why for anything else.
struct ServerUrl {
  std::string scheme;  // "http" or "https"
  std::string host;
  int port = 0;
  std::string path;  // "/" when none was written
};
bool ParseServerUrl(std::string_view url, ServerUrl& parsed, std::string& why);

// POSTs body (content type application/x-hessian) and waits at most timeoutSeconds for each of
// connecting, sending and reading.
PostResult Post(const ServerUrl& url, std::string_view body, int timeoutSeconds);

// The local test endpoint's answer to one request body: a ResBehavior reply with the request's
// id, status 0 and a short text for a reportBehavior call; a Hessian fault for anything it
// cannot read. summary says what it received, in one line.
std::string AnswerCall(std::string_view body, std::string& summary);

// The report server zavo-sim starts on 127.0.0.1 for its run unless --server names another.
class LocalEndpoint {
 public:
  LocalEndpoint();
  ~LocalEndpoint();
  LocalEndpoint(const LocalEndpoint&) = delete;
  LocalEndpoint& operator=(const LocalEndpoint&) = delete;

  // Listens on a free port of 127.0.0.1; false when it cannot. When quiet is false each
  // request is described on standard output.
  bool Start(bool quiet);
  void Stop();
  std::string Url() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace zavosim
