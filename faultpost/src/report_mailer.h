// CReportMailer: hands the crash report to the user's mail client through xdg-email, which
// opens the client's compose window with the mail prepared; the user sends it from there.
//
//   CReportMailer mailer;
//   SReportMail mail{u"support@zavo.example", u"Zavo Log Files", body, archivePath};
//   mailer.Send(mail);  // waits for xdg-email, at most 30 seconds
#pragma once

#include <oslayer/zavo_string.h>

#include <string>
#include <vector>

struct SReportMail {
  CZavoString address;  // the bare address, without "SMTP:"
  CZavoString subject;
  CZavoString body;        // line breaks as "\n", "\r\n" or "\r"
  CZavoString attachment;  // path of the archive
};

// What became of the hand-over. Every outcome but kHanded stands for "no mail provider": the
// program goes on quietly.
enum class EMailResult {
  kHanded,        // xdg-email ended with 0: the compose window is open
  kNoMailer,      // xdg-email could not be started (not on the PATH)
  kRefused,       // xdg-email ended with another code (3: no mail client configured)
  kStillRunning,  // still running when the wait ended; left to finish on its own
};

class CReportMailer {
 public:
  static constexpr int kDefaultTimeoutMs = 30000;
  // Keeps the whole URI below the kernel's limit for one argument (128 KiB), with room to spare
  // for what xdg-email appends.
  static constexpr size_t kMaxUriBytes = 100000;

  // command is looked up on the PATH when it holds no "/".
  explicit CReportMailer(std::string command = "xdg-email", int timeoutMs = kDefaultTimeoutMs);

  // Starts `command --utf8 --attach ATTACHMENT URI` and waits for it to end, at most the
  // timeout; a command still running then is neither killed nor waited for any longer.
  EMailResult Send(const SReportMail& mail) const;

  // The mailto URI with address, subject and body (see the grammar in report_mailer.cc). A body
  // too long for kMaxUriBytes is cut at a whole character.
  static std::string BuildUri(const SReportMail& mail);
  // The arguments Send passes, command first.
  std::vector<std::string> Arguments(const SReportMail& mail) const;

 private:
  std::string mCommand;
  int mTimeoutMs;
};
