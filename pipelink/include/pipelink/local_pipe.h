// CLocalPipe: an IZavoPipe between two processes of one machine, over a Unix-domain stream
// socket (the local counterpart of a named pipe). One side listens on a path, the other
// connects to it; each character travels as two bytes, least significant first.
//
//   zavo::CLocalPipeListener listener;               // server side
//   listener.Listen(u"/run/user/1000/zavo.pipe");
//   std::unique_ptr<zavo::CLocalPipe> pipe = listener.Accept();
//
//   auto pipe = zavo::CLocalPipe::Connect(u"/run/user/1000/zavo.pipe");   // client side
//   zavo::CIPCMsg::WriteClientMsg(pipe.get(), 7, u"abc");
//
// A pipe is used by one thread at a time. Writing to a peer that has gone gives false (no
// SIGPIPE).
#pragma once

#include <oslayer/zavo_string.h>
#include <pipelink/pipelink_export.h>
#include <pipelink/zavo_pipe.h>

#include <cstdint>
#include <memory>

namespace zavo {

class PIPELINK_EXPORT CLocalPipe : public IZavoPipe {
 public:
  // The pipe to the listener at path, or null when none listens there.
  static std::unique_ptr<CLocalPipe> Connect(const CZavoString& path);
  ~CLocalPipe() override;

  bool Write(const CZavoString& text) override;
  // Waits until count characters have come (short reads and interrupted calls are resumed);
  // false at the end of the stream, on an error, or for a negative count, with out
  // untouched. Memory grows with what arrives, not with count.
  bool Read(CZavoString& out, int count) override;
  // The socket's path.
  CZavoString GetName() const override;

  // Ends the connection: the peer's reads then see the end of the stream. Later reads and
  // writes give false.
  void Close();

  CLocalPipe(const CLocalPipe&) = delete;
  CLocalPipe& operator=(const CLocalPipe&) = delete;

 private:
  friend class CLocalPipeListener;
  CLocalPipe(int fd, const CZavoString& name);

  int m_fd;
  CZavoString m_name;
};

// The listening side of CLocalPipe. It removes the socket file it made when it closes.
class PIPELINK_EXPORT CLocalPipeListener {
 public:
  CLocalPipeListener();
  ~CLocalPipeListener();

  // Listens at path (its folder must exist). A socket file left by a listener that has gone
  // is replaced; a live listener or any other kind of file at path gives false and is left
  // alone.
  bool Listen(const CZavoString& path);
  // The next connection, or null on an error, without a Listen, or when timeoutMs (-1: no
  // limit) passes first.
  std::unique_ptr<CLocalPipe> Accept(int timeoutMs = -1);
  void Close();

  CLocalPipeListener(const CLocalPipeListener&) = delete;
  CLocalPipeListener& operator=(const CLocalPipeListener&) = delete;

 private:
  int m_fd;
  CZavoString m_path;
  // The socket file this listener made, so that Close removes no other.
  uint64_t m_device;
  uint64_t m_inode;
};

}  // namespace zavo
