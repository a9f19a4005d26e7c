/*
 * Drives the whole send sequence inside a sandbox whose home folder serves as the install folder,
 * with a recording script as the mail client. Each fixture case fills the sandbox through Populate
 * and runs Send. It then reads the archive in the report folder, what is left in the install
 * folder, and the recorded mailto URIs. BreakingEnv fails one chosen call to show that a failed
 * archive erases nothing and sends nothing. The last test checks EntryName alone against a table
 * of paths.
 */
#include "crash_report_sender.h"

#include <contracts_testing/sandbox.h>
#include <gtest/gtest.h>
#include <oslayer/settings_store.h>

#include <filesystem>
#include <string>

#include "support/report_testing.h"

namespace {

using contracts_testing::Sandbox;
using contracts_testing::WriteAll;
using namespace faultpost_testing;
namespace fs = std::filesystem;

// This ends in "\r\n" rather than the "\n" of MAIL_FIRST_LINE, because the mailer encodes every
// line break as %0D%0A and the parsed body carries that.
const char kFirstLine[] = "Zavo Log Files - Please press Send to send to Zavo Support team\r\n";

// A sandboxed install folder with a crash dump, an error log, settings in both trees and a log
// folder holding two files and a sub-folder; the mail goes to the recording client.
class CrashReportSenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Populate(); }

  // Kept apart from SetUp so the table test can wipe and refill the sandbox between cases. The
  // file in the sub-folder must stay out of the report, and the two settings values give each dump
  // some content.
  void Populate() {
    WriteAll(Home() / "CRASH.DMP", std::string("MDMP\0\x01\x02", 7));
    WriteAll(Home() / "ERRORLOG.TXT", "error: access violation\n");
    WriteAll(Logs() / "zavo.log", "2026-12-11 15:30:00.123 ERROR 10 400 3 1210 pipe|7|\n");
    WriteAll(Logs() / "old.log", "older\n");
    WriteAll(Logs() / "sub" / "inner.log", "not in the report\n");
    ASSERT_TRUE(NSettingsStore::WriteValue(u"HKCU\\Software\\Vantor\\Zavo\\Client", u"LastVersion",
                                           u"1.0.0.0"));
    ASSERT_TRUE(NSettingsStore::WriteValue(u"HKLM\\Software\\Vantor\\Zavo\\Properties",
                                           u"MaxRecords", u"250"));
    // The recording mail client is chosen through box.Set, and Mails reads back what it recorded.
    box.Set("MAILER", RecorderScript());
    box.Set("MAIL_RECORD", Record());
  }

  fs::path Home() const { return box.Home(); }
  fs::path Logs() const { return box.Home() / "Logs"; }
  fs::path Reports() const { return box.Home() / "Reports"; }
  fs::path Record() const { return box.Work() / "mail.txt"; }
  std::vector<std::string> Mails() const { return RecordedMails(Record()); }

  Sandbox box;
};

TEST_F(CrashReportSenderTest, PacksTheEvidenceErasesTheFixedFilesAndMailsTheArchive) {
  const auto logsBefore = Snapshot(Logs());
  CCrashReportSender sender;
  // Non-ASCII, a backslash (which a shell's echo would eat) and a line break.
  const std::u16string description = u"Es hing beim Verbinden — café ✓\nC:\\temp\\new";
  sender.Send(CZavoString(description));

  const fs::path archive = Reports() / "Report.Zip";
  // The reported path is the posted one in the report folder, not the install folder where the
  // archive was built.
  EXPECT_EQ(sender.ArchivePath(), CZavoString(archive.string().c_str()));
  EXPECT_EQ(sender.LastMailResult(), EMailResult::kHanded);

  // Fixed files first, in their order, then the log folder's entries by name.
  const auto entries = ReadArchive(archive);
  const std::vector<std::string> expected = {
      "CRASH.DMP", "ERRORLOG.TXT", "REGISTRY.TXT", "REGISTRY2.TXT", "old.log", "sub/", "zavo.log"};
  EXPECT_EQ(EntryNames(archive), expected);
  ASSERT_EQ(entries.size(), expected.size());
  EXPECT_EQ(entries[0].second, std::string("MDMP\0\x01\x02", 7));
  // Entry 2 is REGISTRY.TXT. The dump names the tree in full and lists the value under its
  // sub-key.
  EXPECT_NE(entries[2].second.find("[HKEY_CURRENT_USER\\Software\\Vantor\\Zavo\\Client]\n"
                                   "\"LastVersion\"=\"1.0.0.0\""),
            std::string::npos);
  EXPECT_NE(entries[3].second.find("\"MaxRecords\"=\"250\""), std::string::npos);
  // Entry 5 is the sub-folder, added as an empty folder entry.
  EXPECT_EQ(entries[5].second, "");

  // Report.Zip has left the install folder because it was posted. The fixed files are gone because
  // they went into the archive.
  for (const char* gone :
       {"CRASH.DMP", "ERRORLOG.TXT", "REGISTRY.TXT", "REGISTRY2.TXT", "Report.Zip"}) {
    EXPECT_FALSE(fs::exists(Home() / gone)) << gone;
  }
  // The log folder is untouched, since its files are copied into the archive and never erased.
  EXPECT_EQ(Snapshot(Logs()), logsBefore);

  const auto mails = Mails();
  ASSERT_EQ(mails.size(), 1u);
  const SMailto mail = ParseMailto(mails[0]);
  EXPECT_EQ(mail.address, "support@zavo.example");
  EXPECT_EQ(mail.Field("subject"), "Zavo Log Files");
  EXPECT_EQ(mail.Field("body"),
            std::string(kFirstLine) + "Es hing beim Verbinden — café ✓\r\nC:\\temp\\new");
  EXPECT_EQ(mail.Field("attach"), fs::canonical(archive).string());
}

TEST_F(CrashReportSenderTest, WithoutCrashDumpTheRestIsStillSent) {
  // A missing file is only left out: the other entries still go in. The empty description leaves
  // the first line alone as the body.
  fs::remove(Home() / "CRASH.DMP");
  CCrashReportSender sender;
  sender.Send(CZavoString());

  const std::vector<std::string> expected = {"ERRORLOG.TXT", "REGISTRY.TXT", "REGISTRY2.TXT",
                                             "old.log",      "sub/",         "zavo.log"};
  EXPECT_EQ(EntryNames(Reports() / "Report.Zip"), expected);
  const auto mails = Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(ParseMailto(mails[0]).Field("body"), kFirstLine);
}

TEST_F(CrashReportSenderTest, ASecondReportKeepsTheFirstAndMailsItsOwnArchive) {
  CCrashReportSender first;
  first.Send(u"first");
  // The first send erased CRASH.DMP, so a new one is written for the second report to pack.
  WriteAll(Home() / "CRASH.DMP", "second dump");
  CCrashReportSender second;
  second.Send(u"second");

  // The second archive takes a new name instead of replacing the first, which must still exist.
  const fs::path secondArchive = Reports() / "Report-2.Zip";
  EXPECT_EQ(second.ArchivePath(), CZavoString(secondArchive.string().c_str()));
  EXPECT_EQ(ReadArchive(secondArchive).at(0),
            std::make_pair(std::string("CRASH.DMP"), std::string("second dump")));
  EXPECT_TRUE(fs::exists(Reports() / "Report.Zip"));
  const auto mails = Mails();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(ParseMailto(mails[1]).Field("attach"), fs::canonical(secondArchive).string());
}

TEST_F(CrashReportSenderTest, WithoutMailClientTheArchiveStaysInTheReportFolder) {
  // With no recording client and a command that cannot be found, the result is kNoMailer. The
  // archive, with all 7 entries, still stays in the report folder. The fixed files are erased
  // anyway, because erasing depends only on the archive.
  box.Unset("MAILER");
  CCrashReportSender sender(CReportEnv::Default(), CReportMailer("faultpost-no-such-mailer"));
  sender.Send(u"x");
  EXPECT_EQ(sender.LastMailResult(), EMailResult::kNoMailer);
  EXPECT_EQ(EntryNames(Reports() / "Report.Zip").size(), 7u);
  EXPECT_FALSE(fs::exists(Home() / "CRASH.DMP"));
}

// Forwards every call to OsLayer but the ones a case breaks.
class BreakingEnv : public CReportEnv {
 public:
  bool failDumps = false;
  bool failCreate = false;
  bool failClose = false;
  std::u16string failAddOf;  // entry name whose ZipAdd fails

  bool WriteRegistryTree(const CZavoString& key, const CZavoString& file) override {
    return failDumps ? false : CReportEnv::WriteRegistryTree(key, file);
  }
  HZIP CreateZip(const CZavoString& target) override {
    return failCreate ? nullptr : CReportEnv::CreateZip(target);
  }
  bool ZipAdd(HZIP zip, const CZavoString& name, const CZavoString& source, int32_t kind) override {
    // The match is against the entry name, not the source path, so a single fixed file can be made
    // to fail.
    if (name.Str() == failAddOf) return false;
    return CReportEnv::ZipAdd(zip, name, source, kind);
  }
  // The archive is not written, as when the disk is full.
  bool CloseZip(HZIP zip) override {
    // The real archive is closed first to release its handle and then removed, which leaves the
    // same state as a failed write.
    const bool closed = CReportEnv::CloseZip(zip);
    if (failClose) {
      fs::remove(NFileOpers::NativePath(NFileOpers::GetFullPath(u"Report.Zip")));
      return false;
    }
    return closed;
  }
};

TEST_F(CrashReportSenderTest, AFailedArchiveLosesNoEvidenceAndSendsNoMail) {
  struct Case {
    const char* name;
    void (*breakIt)(BreakingEnv&);
    std::vector<std::string> kept;  // fixed files still in the install folder
    bool mailed;
  };
  // Create and close failures leave all four fixed files and send no mail. A failed add keeps only
  // the file that did not go in, while the archive holding the rest is still posted and mailed.
  const Case cases[] = {
      {"archive cannot be created",
       [](BreakingEnv& e) { e.failCreate = true; },
       {"CRASH.DMP", "ERRORLOG.TXT", "REGISTRY.TXT", "REGISTRY2.TXT"},
       false},
      {"archive cannot be written",
       [](BreakingEnv& e) { e.failClose = true; },
       {"CRASH.DMP", "ERRORLOG.TXT", "REGISTRY.TXT", "REGISTRY2.TXT"},
       false},
      {"one file does not go in",
       [](BreakingEnv& e) { e.failAddOf = u"ERRORLOG.TXT"; },
       {"ERRORLOG.TXT"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh install folder and an empty mail record.
    fs::remove_all(Home());
    fs::remove(Record());
    Populate();
    BreakingEnv env;
    c.breakIt(env);
    CCrashReportSender sender(env);
    sender.Send(u"description");

    for (const char* name : {"CRASH.DMP", "ERRORLOG.TXT", "REGISTRY.TXT", "REGISTRY2.TXT"}) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), name) != c.kept.end();
      EXPECT_EQ(fs::exists(Home() / name), kept) << name;
    }
    EXPECT_EQ(Mails().size(), c.mailed ? 1u : 0u);
    EXPECT_EQ(fs::exists(Reports() / "Report.Zip"), c.mailed);
  }
}

// With the dumps failing and no dump, error log or log folder, every add fails and the entry count
// is 0. As a result no archive is posted and no mail is sent.
TEST_F(CrashReportSenderTest, NothingToPackMakesNoArchiveAndNoMail) {
  for (const char* name : {"CRASH.DMP", "ERRORLOG.TXT"}) fs::remove(Home() / name);
  fs::remove_all(Logs());
  BreakingEnv env;
  env.failDumps = true;
  CCrashReportSender sender(env);
  sender.Send(u"description");
  EXPECT_TRUE(Mails().empty());
  EXPECT_FALSE(fs::exists(Reports() / "Report.Zip"));
  EXPECT_FALSE(fs::exists(Home() / "Report.Zip"));
}

TEST(CrashReportSenderNames, EntryNameIsTheTextAfterTheLastSeparator) {
  struct Case {
    const char16_t* path;
    const char16_t* entry;
  };
  // Both separators count wherever they stand. A trailing separator gives an empty name, and a
  // bare name comes back whole.
  const Case cases[] = {
      {u"/home/u/.local/share/zavo/CRASH.DMP", u"CRASH.DMP"},
      {u"C:\\Program Files\\Zavo\\ERRORLOG.TXT", u"ERRORLOG.TXT"},
      {u"Logs\\sub/zavo.log", u"zavo.log"},
      {u"Logs/sub\\zavo.log", u"zavo.log"},
      {u"REGISTRY.TXT", u"REGISTRY.TXT"},
      {u"Logs/", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CZavoString(c.path).ToUtf8());
    EXPECT_EQ(CCrashReportSender::EntryName(c.path), CZavoString(c.entry));
  }
}

}  // namespace
