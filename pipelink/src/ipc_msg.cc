// Pipe frames, one per message, in CZavoString characters (docs/file-formats.md):
//
//   client_msg := number:digit[3] length:digit[5] body:char[length]
//   server_msg := number:digit[3] flag:("0"|"1") length:digit[5] body:char[length]
//
// number and length are decimal with leading zeros (0..999, 0..99999). The layout is shared
// with processes built apart from this library: it never changes.
#include <pipelink/ipc_msg.h>
#include <sharedbase/logger.h>

namespace zavo {
namespace {

constexpr int32_t kModule = LTM_CLIENT;
constexpr int32_t kUnit = 438;

constexpr int kNumberWidth = 3;
constexpr int kLengthWidth = 5;
constexpr int kClientHeader = kNumberWidth + kLengthWidth;
constexpr int kServerHeader = kNumberWidth + 1 + kLengthWidth;

// Trace message numbers; their texts belong to the logger.
constexpr int32_t kNullPipe = 1768;
constexpr int32_t kClientWrite = 1812;
constexpr int32_t kWriteFailed = 1813;
constexpr int32_t kServerWrite = 1814;
constexpr int32_t kHeaderFailed = 1815;
constexpr int32_t kClientHeaderRead = 1816;
constexpr int32_t kBodyFailed = 1817;
constexpr int32_t kServerHeaderRead = 1818;

// A trace's arguments are built only when the logger is enabled: GetName may cost the pipe
// something. Hence the lambdas.
template <class MakeLine>
void Trace(MakeLine makeLine) {
  CLogger& logger = CLogger::GetInstance();
  if (logger.IsEnabled()) makeLine(logger);
}

void TraceNullPipe(int32_t site) {
  Trace([&](CLogger& log) { log.LogTrace(kModule, kUnit, site, LTDL_ERROR, kNullPipe, u""); });
}

void TraceWithName(int32_t site, int32_t message, IZavoPipe* pipe) {
  Trace([&](CLogger& log) {
    log.LogTrace(kModule, kUnit, site, LTDL_ERROR, message, u"%s|", pipe->GetName());
  });
}

void TraceOutOfRange(int32_t site, IZavoPipe* pipe, int msgNumber, const CZavoString& body) {
  Trace([&](CLogger& log) {
    log.LogTrace(kModule, kUnit, site, LTDL_ERROR, 0, u"frame out of range|%s|%d|%d|",
                 pipe->GetName(), msgNumber, body.Length());
  });
}

bool AllDigits(const CZavoString& text, int from, int count) {
  for (int i = from; i < from + count; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
  }
  return true;
}

// A number or length the header cannot carry would shift every later field: refused before
// anything is written.
bool Fits(int msgNumber, const CZavoString& body) {
  return msgNumber >= 0 && msgNumber <= CIPCMsg::kMaxMsgNumber &&
         body.Length() <= CIPCMsg::kMaxBodyLength;
}

bool WriteFrame(IZavoPipe* pipe, CZavoString frame, const CZavoString& body, int32_t failSite) {
  // Appended, not formatted with %s: a body may hold U+0000.
  frame += body;
  if (pipe->Write(frame)) return true;
  TraceWithName(failSite, kWriteFailed, pipe);
  return false;
}

// Reads a header of width characters; true when it came whole and its digit fields are digits.
bool ReadHeader(IZavoPipe* pipe, int width, int lengthAt, CZavoString& header) {
  if (!pipe->Read(header, width) || header.Length() != width) return false;
  return AllDigits(header, 0, kNumberWidth) && AllDigits(header, lengthAt, kLengthWidth);
}

bool ReadBody(IZavoPipe* pipe, int length, CZavoString& body, int32_t failSite) {
  if (pipe->Read(body, length) && body.Length() == length) return true;
  TraceWithName(failSite, kBodyFailed, pipe);
  return false;
}

}  // namespace

bool CIPCMsg::WriteClientMsg(IZavoPipe* pipe, int msgNumber, const CZavoString& body) {
  if (!pipe) {
    TraceNullPipe(11);
    return false;
  }
  if (!Fits(msgNumber, body)) {
    TraceOutOfRange(16, pipe, msgNumber, body);
    return false;
  }
  CZavoString frame;
  frame.Format(u"%03d%05d", msgNumber, body.Length());
  Trace([&](CLogger& log) {
    log.LogTrace(kModule, kUnit, 21, LTDL_INFO, kClientWrite, u"%s|%d|%d|", pipe->GetName(),
                 msgNumber, body.Length());
  });
  return WriteFrame(pipe, frame, body, 25);
}

bool CIPCMsg::WriteServerMsg(IZavoPipe* pipe, int msgNumber, const CZavoString& body, bool flag) {
  if (!pipe) {
    TraceNullPipe(36);
    return false;
  }
  if (!Fits(msgNumber, body)) {
    TraceOutOfRange(41, pipe, msgNumber, body);
    return false;
  }
  CZavoString frame;
  frame.Format(u"%03d%d%05d", msgNumber, flag ? 1 : 0, body.Length());
  Trace([&](CLogger& log) {
    log.LogTrace(kModule, kUnit, 47, LTDL_INFO, kServerWrite, u"%s|%d|%d|%d|", pipe->GetName(),
                 msgNumber, flag ? 1 : 0, body.Length());
  });
  return WriteFrame(pipe, frame, body, 51);
}

bool CIPCMsg::ReadClientMsg(IZavoPipe* pipe, int& msgNumber, CZavoString& body) {
  if (!pipe) {
    TraceNullPipe(62);
    return false;
  }
  CZavoString header;
  if (!ReadHeader(pipe, kClientHeader, kNumberWidth, header)) {
    TraceWithName(69, kHeaderFailed, pipe);
    return false;
  }
  msgNumber = CZavoString::ToInt(header.SubStr(0, kNumberWidth));
  const int length = CZavoString::ToInt(header.SubStr(kNumberWidth));
  Trace([&](CLogger& log) {
    log.LogTrace(kModule, kUnit, 82, LTDL_INFO, kClientHeaderRead, u"%s|%d|%d|", pipe->GetName(),
                 msgNumber, length);
  });
  return ReadBody(pipe, length, body, 86);
}

bool CIPCMsg::ReadServerMsg(IZavoPipe* pipe, int& msgNumber, bool& flag, CZavoString& body) {
  if (!pipe) {
    TraceNullPipe(97);
    return false;
  }
  CZavoString header;
  if (!ReadHeader(pipe, kServerHeader, kNumberWidth + 1, header)) {
    TraceWithName(104, kHeaderFailed, pipe);
    return false;
  }
  msgNumber = CZavoString::ToInt(header.SubStr(0, kNumberWidth));
  flag = CZavoString::ToBool(header.SubStr(kNumberWidth, 1));
  const int length = CZavoString::ToInt(header.SubStr(kNumberWidth + 1));
  Trace([&](CLogger& log) {
    log.LogTrace(kModule, kUnit, 121, LTDL_INFO, kServerHeaderRead, u"%s|%d|%d|%d|",
                 pipe->GetName(), msgNumber, flag ? 1 : 0, length);
  });
  return ReadBody(pipe, length, body, 125);
}

}  // namespace zavo
