/*
 * Tests CReportMailer in three layers: BuildUri turning an SReportMail into a percent-encoded
 * mailto URI that stays under kMaxUriBytes, Arguments turning it into an xdg-email command line,
 * and Send mapping how that command ends to an EMailResult. Sandbox gives each test a private work
 * folder and environment. Fake commands are small shell scripts written into that folder. The last
 * test runs the real xdg-email with the recording client as $MAILER, and ParseMailto then decodes
 * the line that reached it.
 */
#include "report_mailer.h"

#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/report_testing.h"

namespace {

using contracts_testing::ReadAll;
using contracts_testing::Sandbox;
using contracts_testing::WriteAll;
using namespace faultpost_testing;
namespace fs = std::filesystem;

// Address and subject are fixed. Only the body, and sometimes the attachment, change between
// cases.
SReportMail Mail(const char16_t* body, const CZavoString& attachment = u"/r/Report.Zip") {
  return SReportMail{u"support@zavo.example", u"Zavo Log Files", body, attachment};
}

TEST(ReportMailerUri, GoldenBytes) {
  struct Case {
    const char* name;
    const char16_t* body;
    const char* uri;
  };
  // The subject's spaces are encoded as %20, not '+'.
  const char* const head = "mailto:support@zavo.example?subject=Zavo%20Log%20Files&body=";
  // Everything outside letters, digits and "._~-" is percent-encoded. "\n", "\r\n" and a lone "\r"
  // each become %0D%0A. Text is converted to UTF-8 before encoding, and an unpaired surrogate
  // becomes U+FFFD, encoded as %EF%BF%BD.
  const Case cases[] = {
      {"unreserved", u"Az09._~-", "Az09._~-"},
      {"reserved", u"a b&c=d?e#f%g+h/i:j@k", "a%20b%26c%3Dd%3Fe%23f%25g%2Bh%2Fi%3Aj%40k"},
      {"line breaks", u"1\n2\r\n3\r4\n\n", "1%0D%0A2%0D%0A3%0D%0A4%0D%0A%0D%0A"},
      {"backslash", u"C:\\temp\\new", "C%3A%5Ctemp%5Cnew"},
      {"non-ASCII", u"é✓", "%C3%A9%E2%9C%93"},
      {"surrogate pair", u"\U0001F600", "%F0%9F%98%80"},
      {"unpaired surrogate", u"a\xD800z", "a%EF%BF%BDz"},
      {"controls", u"\t\x01", "%09%01"},
      {"empty", u"", ""},
      {"the report's body (docs/file-formats.md)",
       u"Zavo Log Files - Please press Send to send to Zavo Support team\ncafé",
       "Zavo%20Log%20Files%20-%20Please%20press%20Send%20to%20send%20to%20Zavo%20Support%20team"
       "%0D%0Acaf%C3%A9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CReportMailer::BuildUri(Mail(c.body)), std::string(head) + c.uri);
  }
}

TEST(ReportMailerUri, ATooLongBodyIsCutAtAWholeCharacter) {
  // Each 'é' is two UTF-8 bytes, encoded as "%C3%A9": six URI bytes, so 60000 × 6 = 360000.
  const std::u16string body(60000, u'é');  // 360000 bytes once encoded
  const std::string uri = CReportMailer::BuildUri(Mail(body.c_str()));
  EXPECT_LE(uri.size(), CReportMailer::kMaxUriBytes);
  // The URI stays within the cap, but it is at most one encoded 'é' (six bytes) short of it.
  EXPECT_GT(uri.size(), CReportMailer::kMaxUriBytes - 6);
  const std::string decoded = ParseMailto(uri).Field("body");
  // The decoded body is raw UTF-8, so an odd length would mean half of an 'é' was kept.
  EXPECT_EQ(decoded.size() % 2, 0u);  // only whole "é"
  EXPECT_EQ(decoded.substr(0, 4), "éé");
}

TEST(ReportMailerCommand, ArgumentsNameTheAttachmentAndTheUri) {
  CReportMailer mailer;
  const SReportMail mail = Mail(u"b", u"/home/u/Reports/Report.Zip");
  // The attachment path comes before the URI as its own argument. The URI is identical to what
  // BuildUri gives.
  const std::vector<std::string> expected = {"xdg-email", "--utf8", "--attach",
                                             "/home/u/Reports/Report.Zip",
                                             CReportMailer::BuildUri(mail)};
  EXPECT_EQ(mailer.Arguments(mail), expected);
}

// Fake xdg-email commands written into the test's own folder.
class ReportMailerSendTest : public ::testing::Test {
 protected:
  fs::path Script(const std::string& name, const std::string& body) {
    const fs::path path = box.Work() / name;
    WriteAll(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
  }
  Sandbox box;
};

TEST_F(ReportMailerSendTest, OutcomeFollowsTheCommand) {
  struct Case {
    const char* name;
    // A null script stands for a command path inside a folder that does not exist.
    const char* script;  // null: no such command
    EMailResult result;
  };
  // Exit 0 means the mail was handed over. Any other exit code, or death by a signal, counts as
  // refused. A missing command is kNoMailer.
  const Case cases[] = {
      {"handed over", "exit 0\n", EMailResult::kHanded},
      {"no mail client configured", "exit 3\n", EMailResult::kRefused},
      {"mail client failed", "exit 4\n", EMailResult::kRefused},
      {"killed", "kill -9 $$\n", EMailResult::kRefused},
      {"not there", nullptr, EMailResult::kNoMailer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path command =
        c.script ? Script("mailer.sh", c.script) : box.Work() / "no-such-dir" / "xdg-email";
    EXPECT_EQ(CReportMailer(command.string()).Send(Mail(u"b")), c.result);
  }
}

TEST_F(ReportMailerSendTest, ACommandNotOnThePathIsNoMailer) {
  // PATH is only the empty work folder, so the bare name "xdg-email" cannot be resolved.
  box.Set("PATH", box.Work());  // an empty folder
  EXPECT_EQ(CReportMailer("xdg-email").Send(Mail(u"b")), EMailResult::kNoMailer);
}

TEST_F(ReportMailerSendTest, TheCommandGetsExactlyTheArguments) {
  const fs::path record = box.Work() / "args.txt";
  const fs::path command = Script(
      "mailer.sh", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + record.string() + "\n");
  CReportMailer mailer(command.string());
  const SReportMail mail = Mail(u"line one\nline two", u"/tmp/with space/Report.Zip");
  ASSERT_EQ(mailer.Send(mail), EMailResult::kHanded);
  const auto args = mailer.Arguments(mail);
  std::string expected;
  // The loop starts at 1 because args[0] is the command itself, which "$@" does not include.
  for (size_t i = 1; i < args.size(); ++i) expected += args[i] + "\n";
  EXPECT_EQ(ReadAll(record), expected);
}

TEST_F(ReportMailerSendTest, AMailerStillRunningIsLeftAlone) {
  const fs::path pidFile = box.Work() / "pid";
  // The process number is written to a temporary file and then renamed, so the pid file only ever
  // appears complete. exec keeps the same process number for the sleep.
  const fs::path command =
      Script("slow.sh", "echo $$ > " + pidFile.string() + ".tmp\nmv " + pidFile.string() + ".tmp " +
                            pidFile.string() + "\nexec sleep 60\n");
  // With 300 as the second argument, Send must return while the script is still sleeping and
  // report kStillRunning.
  EXPECT_EQ(CReportMailer(command.string(), 300).Send(Mail(u"b")), EMailResult::kStillRunning);

  // The wait may end before the script has written its number: give it the time it needs.
  for (int i = 0; i < 500 && !fs::exists(pidFile); ++i) usleep(10000);
  const pid_t pid = std::stoi(ReadAll(pidFile));
  int status = 0;
  // WNOHANG returning 0 means the child exists and has not ended, so Send neither killed nor
  // reaped it.
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the mailer was stopped";
  // The sleeping script is then killed and reaped here, so that it does not outlive the test.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The real xdg-email, with the recording client as $MAILER: what reaches the mail client.
TEST_F(ReportMailerSendTest, XdgEmailHandsTheMailOverUnchanged) {
  // The real xdg-email passes the mail to $MAILER, which appends the URI it receives to the record
  // file.
  const fs::path record = box.Work() / "mail.txt";
  box.Set("MAILER", RecorderScript());
  box.Set("MAIL_RECORD", record);
  const fs::path archive = box.Work() / "Report.Zip";
  // The archive only has to exist, so that fs::canonical can resolve it below.
  WriteAll(archive, "PK");

  struct Case {
    const char* name;
    const char16_t* body;
    const char* decoded;
  };
  // A lone "\n" must arrive as "\r\n". Non-ASCII text, backslashes, shell quotes and dollars, and
  // a leading dash must all arrive as literal text.
  const Case cases[] = {
      {"plain", u"Zavo Log Files\nIt froze.", "Zavo Log Files\r\nIt froze."},
      {"non-ASCII", u"Всё зависло — café ✓", "Всё зависло — café ✓"},
      {"backslashes", u"C:\\temp\\new \\c cut", "C:\\temp\\new \\c cut"},
      {"quotes and dollars", u"'$HOME' \"`id`\"", "'$HOME' \"`id`\""},
      {"leading dash", u"-n", "-n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(record);
    // The default mailer runs "xdg-email" found on the PATH, as the Arguments test shows.
    CReportMailer mailer;
    ASSERT_EQ(mailer.Send(Mail(c.body, archive.string().c_str())), EMailResult::kHanded);
    const auto mails = RecordedMails(record);
    ASSERT_EQ(mails.size(), 1u);
    const SMailto mail = ParseMailto(mails[0]);
    EXPECT_EQ(mail.address, "support@zavo.example");
    EXPECT_EQ(mail.Field("subject"), "Zavo Log Files");
    EXPECT_EQ(mail.Field("body"), c.decoded);
    // The attachment must arrive as the archive's resolved absolute path.
    EXPECT_EQ(mail.Field("attach"), fs::canonical(archive).string());
  }
}

}  // namespace
