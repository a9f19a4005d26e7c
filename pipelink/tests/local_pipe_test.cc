#include <contracts_testing/sandbox.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pipelink/ipc_msg.h>
#include <pipelink/local_pipe.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "memory_pipe.h"

namespace {

using contracts_testing::Sandbox;
using pipelink_testing::CPeerProcess;
using pipelink_testing::Trace;
using zavo::CIPCMsg;
using zavo::CLocalPipe;
using zavo::CLocalPipeListener;

constexpr int kAcceptTimeoutMs = 30000;  // only so that a broken peer fails the test

CZavoString Z(const std::filesystem::path& p) { return CZavoString(p.string().c_str()); }

// The other end of a socket, spoken to with plain system calls: what CLocalPipe puts on the
// wire is checked byte by byte. The folder is reached through /proc so that long paths work.
class CRawEnd {
 public:
  // Connects to a listener at path.
  explicit CRawEnd(const std::filesystem::path& path) {
    mFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Address address(path);
    if (connect(mFd, address.Get(), sizeof(sockaddr_un)) != 0) {
      close(mFd);
      mFd = -1;
    }
  }
  ~CRawEnd() { Close(); }
  bool Connected() const { return mFd >= 0; }
  bool Send(const std::string& bytes) {
    return send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  std::string Receive(size_t count) {
    std::string bytes(count, '\0');
    size_t have = 0;
    while (have < count) {
      const ssize_t n = recv(mFd, bytes.data() + have, count - have, 0);
      if (n <= 0) break;
      have += n;
    }
    bytes.resize(have);
    return bytes;
  }
  void Close() {
    if (mFd >= 0) close(mFd);
    mFd = -1;
  }

  // A socket file that no one listens on, as a listener that died leaves it.
  static void MakeStaleSocket(const std::filesystem::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    Address address(path);
    EXPECT_EQ(bind(fd, address.Get(), sizeof(sockaddr_un)), 0);
    close(fd);
  }

 private:
  struct Address {
    explicit Address(const std::filesystem::path& path) {
      folder = open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      const std::string via =
          "/proc/self/fd/" + std::to_string(folder) + "/" + path.filename().string();
      addr.sun_family = AF_UNIX;
      via.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    }
    ~Address() { close(folder); }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&addr); }
    sockaddr_un addr{};
    int folder;
  };
  int mFd = -1;
};

// UTF-16LE bytes of text, written out by hand.
std::string Le(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

class LocalPipeTest : public pipelink_testing::TraceTest {
 protected:
  std::filesystem::path SocketPath() const { return mBox.Work() / "p"; }
  // A listener at SocketPath() and the pipe of one raw connection to it.
  std::unique_ptr<CLocalPipe> AcceptRaw(CLocalPipeListener& listener, CRawEnd*& raw) {
    EXPECT_TRUE(listener.Listen(Z(SocketPath())));
    mRaw = std::make_unique<CRawEnd>(SocketPath());
    raw = mRaw.get();
    EXPECT_TRUE(raw->Connected());
    return listener.Accept(kAcceptTimeoutMs);
  }

  Sandbox mBox;
  std::unique_ptr<CRawEnd> mRaw;
};

// Each character is two bytes, least significant first (docs/file-formats.md).
TEST_F(LocalPipeTest, GoldenBytesOnTheSocket) {
  CLocalPipeListener listener;
  CRawEnd* raw = nullptr;
  std::unique_ptr<CLocalPipe> pipe = AcceptRaw(listener, raw);
  ASSERT_TRUE(pipe);
  EXPECT_EQ(pipe->GetName(), Z(SocketPath()));

  ASSERT_TRUE(CIPCMsg::WriteClientMsg(pipe.get(), 7, u"a\u00E9\U0001F600"));
  const std::string want(
      "0\0000\0007\0000\0000\0000\0000\0004\0"  // "00700004"
      "a\0\xE9\0\x3D\xD8\x00\xDE",              // a, U+00E9, U+1F600 as a surrogate pair
      24);
  EXPECT_EQ(raw->Receive(want.size()), want);

  ASSERT_TRUE(raw->Send(Le(u"042100002\u20ACz")));
  int number = 0;
  bool flag = false;
  CZavoString body;
  ASSERT_TRUE(CIPCMsg::ReadServerMsg(pipe.get(), number, flag, body));
  EXPECT_EQ(number, 42);
  EXPECT_TRUE(flag);
  EXPECT_EQ(body, CZavoString(u"\u20ACz"));
}

void NoOp(int) {}

// Data that comes in pieces, split inside characters, with signals landing on the reader in
// between: the Read goes on until every character is there.
TEST_F(LocalPipeTest, ReadWaitsThroughShortReadsAndSignals) {
  struct sigaction action {
  }, old{};
  action.sa_handler = NoOp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked recv sees EINTR
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);

  CLocalPipeListener listener;
  CRawEnd* raw = nullptr;
  std::unique_ptr<CLocalPipe> pipe = AcceptRaw(listener, raw);
  ASSERT_TRUE(pipe);

  int number = 0;
  CZavoString body;
  bool ok = false;
  std::thread reader([&] { ok = CIPCMsg::ReadClientMsg(pipe.get(), number, body); });
  const std::string frame = Le(u"01300006h\u00E9llo!");
  const pthread_t readerThread = reader.native_handle();
  for (size_t at = 0; at < frame.size(); at += 3) {
    pthread_kill(readerThread, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(raw->Send(frame.substr(at, 3)));  // odd pieces: characters split in two
    pthread_kill(readerThread, SIGUSR1);
  }
  reader.join();
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_TRUE(ok);
  EXPECT_EQ(number, 13);
  EXPECT_EQ(body, CZavoString(u"h\u00E9llo!"));
}

TEST_F(LocalPipeTest, EndOfStreamAndErrors) {
  CLocalPipeListener listener;
  CRawEnd* raw = nullptr;
  std::unique_ptr<CLocalPipe> pipe = AcceptRaw(listener, raw);
  ASSERT_TRUE(pipe);

  CZavoString out(u"keep");
  EXPECT_FALSE(pipe->Read(out, -1));
  EXPECT_EQ(out, CZavoString(u"keep"));
  EXPECT_TRUE(pipe->Read(out, 0));
  EXPECT_EQ(out, CZavoString(u""));

  // One and a half characters, then the end: the half is no character.
  ASSERT_TRUE(raw->Send(std::string("a\0b", 3)));
  raw->Close();
  out = u"keep";
  EXPECT_FALSE(pipe->Read(out, 2));
  EXPECT_EQ(out, CZavoString(u"keep"));
  // A count far beyond what will come costs only what came.
  EXPECT_FALSE(pipe->Read(out, 0x7FFFFFFF));

  // Writing to a peer that has gone is a false, not a SIGPIPE.
  EXPECT_FALSE(pipe->Write(CZavoString(std::u16string_view(std::u16string(100000, u'x')))));
  EXPECT_TRUE(pipe->Write(u""));  // nothing to send

  pipe->Close();
  EXPECT_FALSE(pipe->Write(u"x"));
  EXPECT_FALSE(pipe->Read(out, 0));
}

TEST_F(LocalPipeTest, ListenerTakesOnlyWhatIsItsOwn) {
  EXPECT_FALSE(CLocalPipe::Connect(Z(SocketPath())));  // no one listening
  CLocalPipeListener none;
  EXPECT_FALSE(none.Accept(0));  // no Listen

  {
    SCOPED_TRACE("a socket left by a listener that died is replaced");
    CRawEnd::MakeStaleSocket(SocketPath());
    CLocalPipeListener listener;
    EXPECT_TRUE(listener.Listen(Z(SocketPath())));
    EXPECT_FALSE(listener.Accept(0));  // no one connecting
    auto client = CLocalPipe::Connect(Z(SocketPath()));
    ASSERT_TRUE(client);
    EXPECT_TRUE(listener.Accept(kAcceptTimeoutMs));

    SCOPED_TRACE("a live listener keeps its path");
    CLocalPipeListener second;
    EXPECT_FALSE(second.Listen(Z(SocketPath())));
    EXPECT_TRUE(CLocalPipe::Connect(Z(SocketPath())));
    listener.Close();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));  // its file goes with it
  }
  {
    SCOPED_TRACE("a file that is no socket is left alone");
    contracts_testing::WriteAll(SocketPath(), "data");
    CLocalPipeListener listener;
    EXPECT_FALSE(listener.Listen(Z(SocketPath())));
    EXPECT_EQ(contracts_testing::ReadAll(SocketPath()), "data");
    std::filesystem::remove(SocketPath());
  }
  {
    SCOPED_TRACE("a listener removes no socket made by another since");
    CLocalPipeListener first;
    ASSERT_TRUE(first.Listen(Z(SocketPath())));
    std::filesystem::remove(SocketPath());
    CLocalPipeListener second;
    ASSERT_TRUE(second.Listen(Z(SocketPath())));
    first.Close();
    EXPECT_TRUE(CLocalPipe::Connect(Z(SocketPath())));
  }
}

// A path longer than a socket address holds, written with backslashes as callers build them.
TEST_F(LocalPipeTest, LongPathWithBackslashes) {
  std::filesystem::path folder = mBox.Work();
  while (folder.string().size() < 150) folder /= "a-rather-long-folder-name";
  std::filesystem::create_directories(folder);
  const CZavoString path = Z(folder) + u"\\zavo.pipe";
  ASSERT_GT(path.Length(), 108);

  CLocalPipeListener listener;
  ASSERT_TRUE(listener.Listen(path));
  EXPECT_TRUE(std::filesystem::exists(folder / "zavo.pipe"));
  auto client = CLocalPipe::Connect(path);
  ASSERT_TRUE(client);
  auto server = listener.Accept(kAcceptTimeoutMs);
  ASSERT_TRUE(server);
  EXPECT_EQ(client->GetName(), path);
  EXPECT_EQ(server->GetName(), path);
  ASSERT_TRUE(CIPCMsg::WriteClientMsg(client.get(), 1, u"x"));
  int number = 0;
  CZavoString body;
  ASSERT_TRUE(CIPCMsg::ReadClientMsg(server.get(), number, body));
  EXPECT_EQ(body, CZavoString(u"x"));
  listener.Close();
  EXPECT_FALSE(std::filesystem::exists(folder / "zavo.pipe"));
}

// The other side is a process of its own (pipelink_pipe_peer echo), answering each client
// message with a server message of the same number and body, flag set for odd numbers.
TEST_F(LocalPipeTest, TwoProcessesExchangeMessagesBothWays) {
  CLocalPipeListener listener;
  ASSERT_TRUE(listener.Listen(Z(SocketPath())));
  CPeerProcess peer({"echo", SocketPath().string()});
  ASSERT_TRUE(peer.Started());
  std::unique_ptr<CLocalPipe> pipe = listener.Accept(kAcceptTimeoutMs);
  ASSERT_TRUE(pipe);

  struct Case {
    const char* name;
    int number;
    std::u16string body;
  } cases[] = {
      {"ASCII", 7, u"abc"},
      {"empty body", 0, u""},
      {"99 999 characters", 998, std::u16string(99999, u'\u00E9')},
      {"non-ASCII", 13, u"\u00E9t\u00E9 \u4E2D\u6587 \U0001F600 \u20AC"},
      {"U+0000 and line ends", 21, std::u16string(u"a\0b\r\n\t", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CZavoString body{std::u16string_view(c.body)};
    ASSERT_TRUE(CIPCMsg::WriteClientMsg(pipe.get(), c.number, body));
    int number = -1;
    bool flag = false;
    CZavoString back;
    ASSERT_TRUE(CIPCMsg::ReadServerMsg(pipe.get(), number, flag, back));
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(flag, c.number % 2 == 1);
    EXPECT_TRUE(back == body);
  }
  pipe->Close();  // the peer sees the end between two messages and exits 0
  EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(LocalPipeTest, TwoProcessesPeerClosesInsideAHeader) {
  CLocalPipeListener listener;
  ASSERT_TRUE(listener.Listen(Z(SocketPath())));
  CPeerProcess peer({"half-header", SocketPath().string()});
  ASSERT_TRUE(peer.Started());
  std::unique_ptr<CLocalPipe> pipe = listener.Accept(kAcceptTimeoutMs);
  ASSERT_TRUE(pipe);
  ClearLines();

  int number = 5;
  CZavoString body(u"keep");
  EXPECT_FALSE(CIPCMsg::ReadClientMsg(pipe.get(), number, body));
  EXPECT_EQ(number, 5);
  EXPECT_EQ(body, CZavoString(u"keep"));
  const CZavoString fields = Z(SocketPath()) + u"|";
  EXPECT_EQ(Lines(), std::vector<SLogLine>{Trace(69, 1, 1815, fields.c_str())});
  EXPECT_EQ(peer.Wait(), 0);
}

}  // namespace
