#include <fcntl.h>
#include <linux/fs.h>
#include <oslayer/file_opers.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace NFileOpers {
namespace {

std::string EnvOr(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

std::u16string Normalise(std::u16string_view path) {
  std::u16string out;
  out.reserve(path.size());
  for (char16_t c : path) {
    if (c == u'\\') c = u'/';
    if (c == u'/' && !out.empty() && out.back() == u'/') continue;
    out += c;
  }
  return out;
}

// Copies n bytes from the start of in to the start of out.
bool CopyContent(int in, int out, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t k = ::copy_file_range(in, nullptr, out, nullptr, n - done, 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    done += static_cast<size_t>(k);
  }
  if (done == n) return true;
  // Not supported between these files (or a short copy): the rest through a buffer.
  char buffer[65536];
  while (done < n) {
    const ssize_t r = ::pread(in, buffer, sizeof buffer, static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t written = 0;
    while (written < r) {
      const ssize_t w = ::pwrite(out, buffer + written, static_cast<size_t>(r - written),
                                 static_cast<off_t>(done + static_cast<size_t>(written)));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      written += w;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

std::string NativePath(const CZavoString& path) {
  return CZavoString(Normalise(path.Str())).ToUtf8();
}

CZavoString GetInstallPath() {
  std::string dir = EnvOr("ZAVO_HOME");
  if (dir.empty()) {
    std::string data = EnvOr("XDG_DATA_HOME");
    if (data.empty()) data = EnvOr("HOME") + "/.local/share";
    dir = data + "/zavo";
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::u16string path = CZavoString::FromUtf8(dir).Str();
  path = Normalise(path);
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  return CZavoString(path);
}

CZavoString CombinePath(const CZavoString& base, const CZavoString& name) {
  std::u16string joined = base.Str();
  if (!joined.empty() && !name.IsEmpty()) joined += u'/';
  joined += name.Str();
  return CZavoString(Normalise(joined));
}

CZavoString GetFullPath(const CZavoString& name) {
  const std::u16string& s = name.Str();
  if (!s.empty() && (s[0] == u'/' || s[0] == u'\\')) return CZavoString(Normalise(s));
  return CombinePath(GetInstallPath(), name);
}

bool FileExists(const CZavoString& path) {
  std::error_code ec;
  return fs::is_regular_file(NativePath(path), ec);
}

bool FolderExists(const CZavoString& path) {
  std::error_code ec;
  return fs::is_directory(NativePath(path), ec);
}

bool CreateFolder(const CZavoString& path) {
  if (path.IsEmpty()) return false;
  std::error_code ec;
  const std::string p = NativePath(path);
  fs::create_directories(p, ec);
  return fs::is_directory(p, ec);
}

bool EraseFile(const CZavoString& path) {
  std::error_code ec;
  const std::string p = NativePath(path);
  if (fs::is_directory(fs::symlink_status(p, ec))) return false;
  return fs::remove(p, ec);
}

bool EraseFolder(const CZavoString& path) {
  std::error_code ec;
  const std::string p = NativePath(path);
  if (!fs::is_directory(fs::symlink_status(p, ec))) return false;
  return fs::remove(p, ec);  // refuses a folder that is not empty
}

// An existing target is written over in place and then cut to the source's size. Cutting a file
// that holds data to zero first (O_TRUNC, as std::filesystem::copy_file does) makes ext4 write
// it back when it is closed (auto_da_alloc), which costs milliseconds per copy; an empty source
// replaces the target by a new file instead. The data moves by a reflink where the file system
// has them, else inside the kernel (copy_file_range), else through a buffer.
bool CloneFile(const CZavoString& source, const CZavoString& target) {
  const std::string from = NativePath(source);
  const std::string to = NativePath(target);
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return false;
  }
  if (info.st_size == 0) ::unlink(to.c_str());
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, info.st_mode & 0777);
  struct stat outInfo {};
  bool ok = out >= 0 && ::fstat(out, &outInfo) == 0 && S_ISREG(outInfo.st_mode) &&
            !(outInfo.st_dev == info.st_dev && outInfo.st_ino == info.st_ino);
  if (ok && info.st_size > 0 && ::ioctl(out, FICLONE, in) != 0) {
    ok = CopyContent(in, out, static_cast<size_t>(info.st_size));
  }
  if (ok) ok = ::ftruncate(out, info.st_size) == 0;
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  return ok;
}

namespace {

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return false;
  int rc;
  while ((rc = ::fsync(fd)) != 0 && errno == EINTR) {
  }
  ::close(fd);
  return rc == 0;
}

}  // namespace

bool SyncFile(const CZavoString& path) { return SyncPath(NativePath(path), 0); }

bool SyncFolderOf(const CZavoString& path) {
  const fs::path parent = fs::path(NativePath(path)).parent_path();
  return SyncPath(parent.empty() ? std::string(".") : parent.string(), O_DIRECTORY);
}

bool GetFolderFiles(const CZavoString& folder, SFileNameList& names) {
  names.clear();
  std::error_code ec;
  fs::directory_iterator it(NativePath(folder), ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    names.push_back(CZavoString::FromUtf8(it->path().filename().string()));
  }
  std::sort(names.begin(), names.end());
  return true;
}

}  // namespace NFileOpers
