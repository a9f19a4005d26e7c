#include "report_road.h"

#include <httplib.h>
#include <msgcodec/msgcodec.h>
#include <oslayer/zavo_string.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

namespace zavosim {
namespace {

// Reply bodies larger than this are not read: a behaviour reply is a few hundred bytes.
constexpr size_t kMaxReplyBytes = 1 << 20;
// A report of the default 1000 items is about half a megabyte; larger limits grow it.
constexpr size_t kMaxCallBytes = 256u << 20;

// Converts the codec's UTF-16 units to UTF-8. A null string and an empty one both give "", so
// JudgeReply tests IsNull itself when it must leave out the quoted text.
std::string Utf8Of(const CZavoHesString& text) {
  const char16_t* units = nullptr;
  const uint32_t length = text.Data(units);
  if (text.IsNull() || length == 0) return "";
  return CZavoString(std::u16string_view(units, length)).ToUtf8();
}

// A fault reply: "r" major minor "f" (string key, value)* "z". Takes "code" and "message" when
// they are strings; other values (a detail object) are skipped. False when the body is no fault.
bool ReadFault(std::string_view body, std::string& code, std::string& message) {
  // Four bytes is the shortest header: 'r', two version bytes, then 'f'. The version bytes are not
  // checked, and parsing starts right after them.
  if (body.size() < 4 || body[0] != 'r' || body[3] != 'f') return false;
  CZavoInput input(body.data() + 4, static_cast<uint32_t>(body.size() - 4));
  CZavoInputParse parse(input);
  // Every pair takes at least two bytes of input, so the loop ends.
  while (input.Remaining() > 0) {
    // Peeks one byte: 'z' closes the fault, and any other byte is put back so that the key's own
    // deserializer sees its type marker.
    char marker = 0;
    input.ReadByte(marker);
    if (marker == 'z') return true;
    input.PutBack(1);
    CZavoHesString key;
    // A key that cannot be read ends the scan, yet the body still counts as a fault because the
    // header already said so. code and message keep whatever was read before.
    if (key.Deserialize(parse) != HES_OK) return true;
    const std::string name = Utf8Of(key);
    // Only these two keys are kept, and a later duplicate overwrites the earlier value.
    if (name == "code" || name == "message") {
      CZavoHesString value;
      if (value.Deserialize(parse) != HES_OK) return true;
      (name == "code" ? code : message) = Utf8Of(value);
    } else if (parse.SkipValue() != HES_OK) {
      // A value the parser cannot skip ends the scan the same way a broken key does.
      return true;
    }
  }
  return true;
}

// Returns the reason phrase with a leading space so it can follow the number directly; for
// example, 503 makes "HTTP 503 Service Unavailable instead of a reply". A status not listed shows
// the number alone.
std::string StatusText(int status) {
  switch (status) {
    case 400: return " Bad Request";
    case 403: return " Forbidden";
    case 404: return " Not Found";
    case 405: return " Method Not Allowed";
    case 413: return " Payload Too Large";
    case 500: return " Internal Server Error";
    case 502: return " Bad Gateway";
    case 503: return " Service Unavailable";
    case 504: return " Gateway Timeout";
    default: return "";
  }
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// A fault reply of our own: code and message as strings.
std::string FaultBytes(const char* code, const std::string& message) {
  // Builds the same layout that ReadFault parses: the 'r' header with version bytes 1 and 0, 'f',
  // string key/value pairs, then 'z'.
  CZavoOutput out(256);
  CZavoHesString key;
  CZavoHesString value;
  out.Append("r\x01\x00" "f", 4);
  key.Copy("code");
  key.Serialize(out);
  value.Copy(code);
  value.Serialize(out);
  key.Copy("message");
  key.Serialize(out);
  // The message arrives as UTF-8 and is converted to the UTF-16 the codec string holds; the code
  // is a plain literal and is copied as it is.
  const CZavoString text = CZavoString::FromUtf8(message);
  value.Copy(text.c_str(), static_cast<uint32_t>(text.Length()));
  // A text the codec cannot write (a lone surrogate) still leaves a valid fault.
  if (value.Serialize(out) != HES_OK) value.Copy("unreadable call"), value.Serialize(out);
  out.Append('z');
  return std::string(out.Data(), out.DataSize());
}

}  // namespace

// Checks run from the outside in: HTTP status, then fault, then size, then the ResBehavior itself.
// So a 500 whose body is a fault reports the HTTP status, not the fault.
Verdict JudgeReply(int httpStatus, std::string_view body) {
  Verdict verdict;
  if (httpStatus != 200) {
    verdict.line = "HTTP " + std::to_string(httpStatus) + StatusText(httpStatus) +
                   " instead of a reply";
    return verdict;
  }
  std::string code;
  std::string message;
  if (ReadFault(body, code, message)) {
    verdict.line = "the server answered a Hessian fault: " + (code.empty() ? "?" : code) +
                   (message.empty() ? "" : ": " + message);
    return verdict;
  }
  // The codec takes a 32-bit length, so a longer body could not pass through the cast below
  // without being cut.
  if (body.size() > 0xFFFFFFFFu) {
    verdict.line = "the reply is too large";
    return verdict;
  }
  zavo::cl::ResBehavior reply;
  CZavoInput input(body.data(), static_cast<uint32_t>(body.size()));
  CZavoInputParse parse(input);
  // The codec's return code and the parser's message both go into the line when the envelope
  // cannot be read.
  const int rc = MsgCodecReadResponse(reply, parse);
  if (rc != HES_OK) {
    verdict.line = "the reply is not a ResBehavior (" + std::to_string(rc) + "): " +
                   (parse.GetError() ? parse.GetError() : "");
    return verdict;
  }
  if (reply.IsNull()) {
    verdict.line = "the reply holds no ResBehavior (null)";
    return verdict;
  }
  // status is cast through uint8_t before it widens, so it prints as a number from 0 to 255, and
  // only 0 is success.
  const int status = static_cast<uint8_t>(reply.status);
  const std::string text = Utf8Of(reply.desc);
  // Example: resID 7, status 0 and desc "received 3 measurements and 1 events" give: accepted:
  // reply 7, status 0 "received 3 measurements and 1 events".
  const std::string what = "reply " + std::to_string(static_cast<int32_t>(reply.resID)) +
                           ", status " + std::to_string(status) +
                           (reply.desc.IsNull() ? "" : " " + Quote(text));
  verdict.success = status == 0;
  verdict.line = verdict.success ? "accepted: " + what : "the server refused the report: " + what;
  return verdict;
}

bool ParseServerUrl(std::string_view url, ServerUrl& parsed, std::string& why) {
  parsed = ServerUrl();
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos) {
    why = "expected http://HOST[:PORT][/PATH]";
    return false;
  }
  parsed.scheme = std::string(url.substr(0, colon));
  if (parsed.scheme != "http" && parsed.scheme != "https") {
    why = "only http:// and https:// addresses are supported";
    return false;
  }
  std::string_view rest = url.substr(colon + 3);
  const size_t slash = rest.find('/');
  // Everything from the first slash on is the path, query included; without a slash the path is
  // "/".
  parsed.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  std::string_view authority = rest.substr(0, slash);
  size_t portAt = std::string_view::npos;
  // A bracketed IPv6 literal holds colons of its own, so the port colon is looked for only after
  // ']'.
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      why = "expected ] after an IPv6 address";
      return false;
    }
    parsed.host = std::string(authority.substr(0, close + 1));
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') {
        why = "expected :PORT after the address";
        return false;
      }
      portAt = close + 1;
    }
  } else {
    // Without brackets the first colon starts the port, so an unbracketed IPv6 address fails
    // either the host test or the digit test below.
    portAt = authority.find(':');
    parsed.host = std::string(authority.substr(0, portAt));
  }
  // A host holding '@', '?' or '#' would mean user info, a query or a fragment, and none of these
  // is accepted.
  if (parsed.host.empty() || parsed.host.find_first_of("@?#") != std::string::npos) {
    why = "expected a host name after //";
    return false;
  }
  parsed.port = parsed.scheme == "https" ? 443 : 80;
  if (portAt != std::string_view::npos) {
    const std::string digits(authority.substr(portAt + 1));
    // Allowing at most five digits keeps stoi from overflowing before the range test runs.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(digits) < 1 || std::stoi(digits) > 65535) {
      why = "expected a port from 1 to 65535";
      return false;
    }
    parsed.port = std::stoi(digits);
  }
  return true;
}

// Each call uses a fresh client with keep-alive off, so every report opens its own connection.
PostResult Post(const ServerUrl& url, std::string_view body, int timeoutSeconds) {
  PostResult result;
  httplib::Client client(url.scheme + "://" + url.host + ":" + std::to_string(url.port));
  client.set_connection_timeout(timeoutSeconds, 0);
  client.set_read_timeout(timeoutSeconds, 0);
  client.set_write_timeout(timeoutSeconds, 0);
  client.set_keep_alive(false);
  // Elapsed time separates a failure that used up the whole timeout from one that came early;
  // below, 50 ms of slack absorbs timer rounding.
  const auto start = std::chrono::steady_clock::now();
  // Stop reading a body that grows past what any reply could be.
  std::string reply;
  bool tooLarge = false;
  httplib::Request request;
  request.method = "POST";
  request.path = url.path;
  request.body = std::string(body);
  request.set_header("Content-Type", kContentType);
  // Returning false from the receiver aborts the transfer and httplib then reports an error, which
  // is why tooLarge is tested before the error kind.
  request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
    if (reply.size() + length > kMaxReplyBytes) {
      tooLarge = true;
      return false;
    }
    reply.append(data, length);
    return true;
  };
  const httplib::Result answer = client.send(request);
  const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count() /
                       1000.0;
  // Any HTTP status counts as answered here; JudgeReply decides what it means.
  if (answer) {
    result.answered = true;
    result.status = answer->status;
    result.body = std::move(reply);
    return result;
  }
  if (tooLarge) {
    result.failure = "the reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes";
    return result;
  }
  switch (answer.error()) {
    case httplib::Error::Connection:
    case httplib::Error::ConnectionTimeout:
      result.failure = "cannot connect to " + url.host + ":" + std::to_string(url.port);
      // Example: with a 10 s timeout, a failure after 9.96 s counts as the full wait and adds
      // "within 10 s".
      if (seconds + 0.05 >= timeoutSeconds) {
        result.failure += " within " + std::to_string(timeoutSeconds) + " s";
      }
      break;
    case httplib::Error::Read:
      result.failure = seconds + 0.05 >= timeoutSeconds
                           ? "no reply within " + std::to_string(timeoutSeconds) + " s"
                           : "the connection was closed before a reply";
      break;
    case httplib::Error::Write:
      result.failure = "the connection was closed while the call was sent";
      break;
    default:
      result.failure = "HTTP request failed: " + httplib::to_string(answer.error());
      break;
  }
  return result;
}

// Checks run from cheap to costly: the size, then six header bytes ('c', two version bytes, 'm'
// and a two-byte method length), then the method name, and only then the ReqBehavior body. Every
// path returns Hessian bytes, either a reply or a fault, and none of them throws.
std::string AnswerCall(std::string_view body, std::string& summary) {
  if (body.size() > kMaxCallBytes) {
    summary = "a call of " + std::to_string(body.size()) + " bytes: refused (too large)";
    return FaultBytes("ProtocolException", "the call is too large");
  }
  CZavoInput input(body.data(), static_cast<uint32_t>(body.size()));
  CZavoInputParse parse(input);
  const char* head = nullptr;
  if (input.Extract(head, 6) != HES_OK || head[0] != 'c' || head[1] != 0 || head[2] != 1 ||
      head[3] != 'm') {
    summary = "no Hessian call: answered a fault";
    return FaultBytes("ProtocolException", "expected a Hessian 1.0 call");
  }
  // The method length is big-endian: bytes 0x00 0x0E give 14, the length of "reportBehavior".
  const uint32_t length =
      (static_cast<uint8_t>(head[4]) << 8) | static_cast<uint8_t>(head[5]);
  const char* method = nullptr;
  if (input.Extract(method, length) != HES_OK) {
    summary = "a call cut short: answered a fault";
    return FaultBytes("ProtocolException", "the call ends inside the method name");
  }
  const std::string name(method, length);
  if (name != kMethod) {
    summary = "method " + Quote(name) + ": answered a fault";
    return FaultBytes("NoSuchMethodException", "no method " + name);
  }
  zavo::cl::ReqBehavior report;
  int rc = report.Deserialize(parse);
  char end = 0;
  // A readable report must be followed by the 'z' that ends the call; a missing or different byte
  // turns the call into a format error.
  if (rc == HES_OK && (input.ReadByte(end) != HES_OK || end != 'z')) {
    parse.AddToError("Expected the terminating 'z' of the call", ZAVO_NO_LAST_CHARS);
    rc = HES_E_FORMAT;
  }
  if (rc != HES_OK) {
    const std::string error = parse.GetError() ? parse.GetError() : "unreadable";
    summary = "an unreadable reportBehavior call: answered a fault";
    return FaultBytes("ProtocolException", error);
  }
  // The counts go into the reply's desc, which JudgeReply on the sending side quotes in its line.
  const int measures = report.measureList.Count();
  const int events = report.eventList.Count();
  const std::string text = "received " + std::to_string(measures) + " measurements and " +
                           std::to_string(events) + " events";
  zavo::cl::ResBehavior reply;
  // The reply echoes reqID as resID, and status 0 is what JudgeReply counts as success.
  reply.resID = static_cast<int32_t>(report.reqID);
  reply.status = 0;
  reply.desc.Copy(text.c_str());
  CZavoOutput out(512);
  // This header has the two version bytes but no 'f', so ReadFault on the other side returns false
  // and the body is read as a ResBehavior.
  out.Append("r\x01\x00", 3);
  reply.Serialize(out);
  out.Append('z');
  summary = "reportBehavior " + std::to_string(static_cast<int32_t>(report.reqID)) + ": " +
            text + ", answered status 0";
  return std::string(out.Data(), out.DataSize());
}

// loopEnded is set by the server thread once listen_after_bind returns, so Stop can tell a loop
// that has already ended from one that has not yet begun.
struct LocalEndpoint::Impl {
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> loopEnded{false};
  int port = 0;
};

LocalEndpoint::LocalEndpoint() : mImpl(std::make_unique<Impl>()) {}

LocalEndpoint::~LocalEndpoint() { Stop(); }

// Every POST path goes to AnswerCall. httplib itself refuses bodies larger than kMaxCallBytes, and
// AnswerCall repeats the same size test.
bool LocalEndpoint::Start(bool quiet) {
  Impl& impl = *mImpl;
  impl.server.set_payload_max_length(kMaxCallBytes);
  impl.server.Post(".*", [quiet](const httplib::Request& request, httplib::Response& response) {
    std::string summary;
    response.set_content(AnswerCall(request.body, summary), kContentType);
    if (!quiet) {
      std::cout << "           test endpoint: " << summary << std::endl;
    }
  });
  // If no port can be bound, no thread is started, so a later Stop finds nothing joinable and
  // returns at once.
  impl.port = impl.server.bind_to_any_port("127.0.0.1");
  if (impl.port <= 0) return false;
  // Bound and listening already: requests wait in the backlog until the loop runs.
  impl.thread = std::thread([&impl] {
    impl.server.listen_after_bind();
    impl.loopEnded = true;
  });
  return true;
}

// A second call returns at once, because after join the thread is no longer joinable; the
// destructor relies on this after an explicit Stop.
void LocalEndpoint::Stop() {
  Impl& impl = *mImpl;
  if (!impl.thread.joinable()) return;
  // httplib's stop() does nothing until the loop has begun, and a loop that begins after it
  // would never end: a run that posted nothing stops right after Start.
  while (!impl.server.is_running() && !impl.loopEnded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl.server.stop();
  impl.thread.join();
}

// The port is the one bound in Start; before a successful Start it is 0.
std::string LocalEndpoint::Url() const {
  return "http://127.0.0.1:" + std::to_string(mImpl->port) + "/";
}

}  // namespace zavosim
