// Wire of CLocalPipe: a byte stream in which each CZavoString character is two bytes, least
// significant first (UTF-16LE, no byte-order mark). Frames of CIPCMsg ride on it unchanged.
#include <fcntl.h>
#include <oslayer/file_opers.h>
#include <pipelink/local_pipe.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

namespace zavo {
namespace {

// Bytes asked of the socket at once: a huge count costs memory only as its data arrives.
constexpr size_t kReadChunk = 64 * 1024;

// A sockaddr_un for a path of any length. A path too long for sun_path is reached through its
// folder, held open, as "/proc/self/fd/N/name".
class CSocketAddress {
 public:
  // The address stays invalid when the path is empty, cannot be split, or is too long even by way
  // of its folder; sun_family is set in all cases.
  explicit CSocketAddress(const CZavoString& path) {
    const std::string native = NFileOpers::NativePath(path);
    m_addr.sun_family = AF_UNIX;
    if (native.empty()) return;
    // Strictly less than sun_path's size, so the terminating NUL still fits.
    if (native.size() < sizeof(m_addr.sun_path)) {
      Set(native);
      return;
    }
    const size_t slash = native.rfind('/');
    // A path like "/x" has its slash at 0, so its folder is the root itself.
    const std::string folder = slash == 0 ? "/" : native.substr(0, slash);
    const std::string name = native.substr(slash + 1);
    // With no slash, or a trailing one, there is no folder and name to split into.
    if (slash == std::string::npos || name.empty()) return;
    // O_PATH opens the folder only as a handle; it is held until the destructor so the
    // "/proc/self/fd" path keeps resolving while the address is in use.
    m_folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) return;
    const std::string viaFolder = "/proc/self/fd/" + std::to_string(m_folder) + "/" + name;
    if (viaFolder.size() < sizeof(m_addr.sun_path)) Set(viaFolder);
  }
  ~CSocketAddress() {
    if (m_folder >= 0) close(m_folder);
  }
  CSocketAddress(const CSocketAddress&) = delete;
  CSocketAddress& operator=(const CSocketAddress&) = delete;

  bool Valid() const { return m_valid; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_addr); }
  socklen_t Size() const { return sizeof(m_addr); }
  // The path the system calls are given.
  const char* Path() const { return m_addr.sun_path; }

 private:
  void Set(const std::string& path) {
    std::copy(path.begin(), path.end(), m_addr.sun_path);
    // Set copies characters only; the length checks before each call keep this index inside
    // sun_path.
    m_addr.sun_path[path.size()] = '\0';
    m_valid = true;
  }

  sockaddr_un m_addr{};
  int m_folder = -1;
  bool m_valid = false;
};

// SOCK_CLOEXEC keeps the descriptor out of programs the process later runs.
int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

// Connects fd to address. An interrupted connect goes on by itself: wait for its outcome.
bool ConnectSocket(int fd, const CSocketAddress& address) {
  if (connect(fd, address.Get(), address.Size()) == 0) return true;
  // Any other error, ECONNREFUSED for one, is left in errno for the caller.
  if (errno != EINTR && errno != EINPROGRESS) return false;
  pollfd p{fd, POLLOUT, 0};
  int rc;
  do {
    rc = poll(&p, 1, -1);
  } while (rc < 0 && errno == EINTR);
  // Once the socket is writable, SO_ERROR holds the connect's outcome.
  int error = 0;
  socklen_t size = sizeof(error);
  if (rc < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
  // Listen reads errno after this call to tell a refused connection from other failures.
  errno = error;
  return error == 0;
}

}  // namespace

CLocalPipe::CLocalPipe(int fd, const CZavoString& name) : m_fd(fd), m_name(name) {}

CLocalPipe::~CLocalPipe() { Close(); }

std::unique_ptr<CLocalPipe> CLocalPipe::Connect(const CZavoString& path) {
  const CSocketAddress address(path);
  if (!address.Valid()) return nullptr;
  const int fd = NewSocket();
  if (fd < 0) return nullptr;
  // A failed connect closes the socket here, so nothing leaks to the caller.
  if (!ConnectSocket(fd, address)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<CLocalPipe>(new CLocalPipe(fd, path));
}

bool CLocalPipe::Write(const CZavoString& text) {
  if (m_fd < 0) return false;
  const std::u16string& units = text.Str();
  // Each unit becomes two bytes, low then high: u'A' (0x0041) is 0x41 0x00.
  std::string bytes(units.size() * 2, '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes; the loop resumes at the first unsent one. MSG_NOSIGNAL
    // turns a gone peer into an error instead of a signal. Empty text sends nothing and gives
    // true.
    const ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool CLocalPipe::Read(CZavoString& out, int count) {
  if (m_fd < 0 || count < 0) return false;
  // count 3 needs 6 bytes; count 0 needs none and gives an empty string.
  const size_t wanted = static_cast<size_t>(count) * 2;
  std::string bytes;
  while (bytes.size() < wanted) {
    const size_t have = bytes.size();
    // The buffer grows by at most 64 KiB per recv, so a huge count only costs memory as bytes come
    // in.
    bytes.resize(have + std::min(wanted - have, kReadChunk));
    const ssize_t n = recv(m_fd, bytes.data() + have, bytes.size() - have, 0);
    if (n < 0 && errno == EINTR) {
      // An interrupted recv adds nothing: the buffer is cut back to what it held.
      bytes.resize(have);
      continue;
    }
    if (n <= 0) return false;  // end of the stream, or an error
    bytes.resize(have + static_cast<size_t>(n));
  }
  std::u16string units(static_cast<size_t>(count), u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    // The bytes go through unsigned char so values of 0x80 and above are not sign-extended into
    // the high byte.
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  // out is assigned only here, so every failure above leaves it as it was.
  out = CZavoString(std::u16string_view(units));
  return true;
}

CZavoString CLocalPipe::GetName() const { return m_name; }

void CLocalPipe::Close() {
  if (m_fd >= 0) {
    close(m_fd);
    // Marking the descriptor closed makes Close safe to repeat and makes later reads and writes
    // fail.
    m_fd = -1;
  }
}

CLocalPipeListener::CLocalPipeListener() : m_fd(-1), m_device(0), m_inode(0) {}

CLocalPipeListener::~CLocalPipeListener() { Close(); }

bool CLocalPipeListener::Listen(const CZavoString& path) {
  // Any earlier listening socket, and the file it made, is let go before the new path is tried.
  Close();
  const CSocketAddress address(path);
  if (!address.Valid()) return false;
  struct stat info;
  // lstat does not follow links, so a symbolic link at path counts as another kind of file and is
  // refused.
  if (lstat(address.Path(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return false;
    // A socket nobody answers on was left by a listener that has gone.
    const int probe = NewSocket();
    if (probe < 0) return false;
    // If a listener answers, the probe connection is closed at once and that listener sees it end.
    const bool live = ConnectSocket(probe, address);
    const bool refused = !live && errno == ECONNREFUSED;
    close(probe);
    // Only a refused connection marks the file as left over; a live listener, any other error, or
    // a failed unlink all give false.
    if (!refused || unlink(address.Path()) != 0) return false;
  }
  const int fd = NewSocket();
  if (fd < 0) return false;
  if (bind(fd, address.Get(), address.Size()) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return false;
  }
  // The new file's device and inode let Close tell it from a file put at the same path later.
  if (lstat(address.Path(), &info) == 0) {
    m_device = info.st_dev;
    m_inode = info.st_ino;
  }
  m_fd = fd;
  m_path = path;
  return true;
}

std::unique_ptr<CLocalPipe> CLocalPipeListener::Accept(int timeoutMs) {
  if (m_fd < 0) return nullptr;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  pollfd p{m_fd, POLLIN, 0};
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // The time left is worked out again after each interruption, so signals do not stretch the
      // wait; a passed deadline polls once without waiting.
      wait = static_cast<int>(std::max<int64_t>(0, left.count()));
    }
    const int rc = poll(&p, 1, wait);
    if (rc > 0) break;
    // rc 0 means the time ran out.
    if (rc == 0 || errno != EINTR) return nullptr;
  }
  int fd;
  do {
    // The new descriptor also gets close-on-exec; interrupted calls are tried again.
    fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  // Each accepted pipe takes the listener's path as its name.
  return std::unique_ptr<CLocalPipe>(new CLocalPipe(fd, m_path));
}

void CLocalPipeListener::Close() {
  if (m_fd < 0) return;
  close(m_fd);
  m_fd = -1;
  // The address is rebuilt from the stored path, so a long path reaches its file through its
  // folder here too.
  const CSocketAddress address(m_path);
  struct stat info;
  // Only the socket file this listener made: another may have taken the path since.
  if (address.Valid() && lstat(address.Path(), &info) == 0 && S_ISSOCK(info.st_mode) &&
      info.st_dev == m_device && info.st_ino == m_inode) {
    unlink(address.Path());
  }
  // Clearing the path leaves nothing for a later Close to act on.
  m_path = CZavoString();
}

}  // namespace zavo
