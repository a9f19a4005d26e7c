#include "report_mailer.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

// The mail goes to xdg-email as one mailto URI of our own making rather than as --subject and
// --body: xdg-email passes those through the shell's echo, which in Debian's sh turns a
// backslash in the user's description ("C:\temp") into a control character or cuts the text.
// A mailto URI given as an argument is taken as it is.
//
// uri      := "mailto:" address "?subject=" enc(subject) "&body=" enc(body)
// enc(s)   := for each UTF-8 byte of s: byte in [A-Za-z0-9._~-] as itself, else "%" HEX HEX
//             (upper case); a line break ("\r\n", "\r" or "\n") as "%0D%0A"
// address  := enc(the address), but with its "@" as itself
// xdg-email then appends "&attach=" and the attachment's path in its own encoding.

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '~' || c == '-';
}

// Appends the encoding of text to out, stopping before the character that would make out
// longer than limit. Returns false when it stopped early.
bool AppendEncoded(std::string& out, const CZavoString& text, size_t limit, char keep = 0) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string utf8 = text.ToUtf8();
  size_t i = 0;
  while (i < utf8.size()) {
    std::string piece;
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\r' || c == '\n') {
      piece = "%0D%0A";
      i += (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ? 2 : 1;
    } else {
      // One whole character: its lead byte and the continuation bytes after it.
      size_t end = i + 1;
      while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
      for (; i < end; ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (Unreserved(b) || (keep != 0 && b == static_cast<unsigned char>(keep))) {
          piece += static_cast<char>(b);
        } else {
          piece += '%';
          piece += kHex[b >> 4];
          piece += kHex[b & 0x0F];
        }
      }
    }
    if (out.size() + piece.size() > limit) return false;
    out += piece;
  }
  return true;
}

}  // namespace

CReportMailer::CReportMailer(std::string command, int timeoutMs)
    : mCommand(std::move(command)), mTimeoutMs(timeoutMs) {}

std::string CReportMailer::BuildUri(const SReportMail& mail) {
  std::string uri = "mailto:";
  AppendEncoded(uri, mail.address, kMaxUriBytes, '@');
  uri += "?subject=";
  AppendEncoded(uri, mail.subject, kMaxUriBytes);
  uri += "&body=";
  AppendEncoded(uri, mail.body, kMaxUriBytes);
  return uri;
}

std::vector<std::string> CReportMailer::Arguments(const SReportMail& mail) const {
  return {mCommand, "--utf8", "--attach", mail.attachment.ToUtf8(), BuildUri(mail)};
}

EMailResult CReportMailer::Send(const SReportMail& mail) const {
  std::vector<std::string> args = Arguments(mail);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The mail client must not read our standard input.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return EMailResult::kNoMailer;

  // A mail client started by xdg-email may keep it waiting until its window closes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(mTimeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return EMailResult::kHanded;
      // posix_spawnp reports a missing program as exit code 127 where it cannot report errno.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return EMailResult::kNoMailer;
      return EMailResult::kRefused;
    }
    if (done < 0 && errno != EINTR) return EMailResult::kRefused;
    if (std::chrono::steady_clock::now() >= deadline) return EMailResult::kStillRunning;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
