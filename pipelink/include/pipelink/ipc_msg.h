// CIPCMsg: one message per call on a pipe, framed by a fixed-width decimal header.
//
//   client to server:  number:3 length:5 body          "00700003abc"
//   server to client:  number:3 flag:1 length:5 body   "042100000"
//
// The frame is described in docs/file-formats.md. Numbers and the server flag mean what the
// callers make them mean.
//
//   zavo::CIPCMsg::WriteClientMsg(pipe, 7, u"abc");
//   int number; CZavoString body;
//   if (zavo::CIPCMsg::ReadClientMsg(pipe, number, body)) { ... }
#pragma once

#include <oslayer/zavo_string.h>
#include <pipelink/pipelink_export.h>
#include <pipelink/zavo_pipe.h>

namespace zavo {

class PIPELINK_EXPORT CIPCMsg {
 public:
  // Largest message number and body length the header can carry.
  static constexpr int kMaxMsgNumber = 999;
  static constexpr int kMaxBodyLength = 99999;

  // Each writes the whole frame with one Write; false for a null pipe, a number outside
  // 0..999, a body longer than 99 999 characters (nothing written for these three) or a
  // failed Write (part of the frame may have gone).
  static bool WriteClientMsg(IZavoPipe* pipe, int msgNumber, const CZavoString& body);
  static bool WriteServerMsg(IZavoPipe* pipe, int msgNumber, const CZavoString& body, bool flag);

  // Each reads the header, then the body straight into body. A header that cannot be read or
  // whose number and length are not all decimal digits gives false and leaves every argument
  // untouched. A body that cannot be read gives false with the number (and flag) already
  // stored and body as the pipe's Read left it.
  static bool ReadClientMsg(IZavoPipe* pipe, int& msgNumber, CZavoString& body);
  static bool ReadServerMsg(IZavoPipe* pipe, int& msgNumber, bool& flag, CZavoString& body);
};

}  // namespace zavo
