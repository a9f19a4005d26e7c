// IZavoPipe: the pipe that callers hand to the message framing (zavo::CIPCMsg). Callers derive
// their own; zavo::CLocalPipe is one over a local stream socket.
//
// Counts are in CZavoString characters (UTF-16 units); how they travel is the pipe's affair.
#pragma once

#include <oslayer/zavo_string.h>
#include <pipelink/pipelink_export.h>

class PIPELINK_EXPORT IZavoPipe {
 public:
  virtual ~IZavoPipe();
  // Writes every character of text; false when the pipe did not take them all.
  virtual bool Write(const CZavoString& text) = 0;
  // Reads exactly count characters, after which out holds just those; false when they cannot
  // be read (end of the stream, an error).
  virtual bool Read(CZavoString& out, int count) = 0;
  // The pipe's name, for trace lines.
  virtual CZavoString GetName() const = 0;
};
