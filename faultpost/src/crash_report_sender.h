// CCrashReportSender: the send sequence of the crash report, without widgets. It dumps the two
// settings trees into the install folder, packs them with the crash dump, the error log and the
// log folder into "Report.Zip", posts the archive to the report folder and hands it to the mail
// client.
//
//   CCrashReportSender sender;
//   sender.Send(u"It froze while connecting.");
#pragma once

#include <oslayer/file_opers.h>
#include <oslayer/zavo_string.h>
#include <oslayer/zip_opers.h>

#include <vector>

#include "report_mailer.h"

// The fixed names of the report.
namespace NCrashReport {
extern const CZavoString ARCHIVE_NAME;           // "Report.Zip"
extern const CZavoString CRASH_DUMP;             // "CRASH.DMP"
extern const CZavoString ERROR_LOG;              // "ERRORLOG.TXT"
extern const CZavoString USER_REGISTRY_FILE;     // "REGISTRY.TXT"
extern const CZavoString USER_REGISTRY_KEY;      // "HKCU\Software\Vantor\Zavo"
extern const CZavoString MACHINE_REGISTRY_FILE;  // "REGISTRY2.TXT"
extern const CZavoString MACHINE_REGISTRY_KEY;   // "HKLM\Software\Vantor\Zavo"
// "SMTP:" and the support mailbox; the mail goes to the address after the prefix.
extern const CZavoString MAIL_RECIPIENT;
extern const CZavoString MAIL_SUBJECT;     // "Zavo Log Files"
extern const CZavoString MAIL_FIRST_LINE;  // the body's fixed first line, ending in "\n"
}  // namespace NCrashReport

// The platform calls of the send sequence. Each forwards to OsLayer; a test overrides the one
// call it wants to break.
class CReportEnv {
 public:
  virtual ~CReportEnv();
  virtual bool WriteRegistryTree(const CZavoString& key, const CZavoString& file);
  virtual bool GetFolderFiles(const CZavoString& folder, SFileNameList& names);
  virtual bool FolderExists(const CZavoString& path);
  virtual HZIP CreateZip(const CZavoString& target);
  // kind is NZipOpers::ZIP_FILENAME (source is the file) or ZIP_FOLDER (source is empty).
  virtual bool ZipAdd(HZIP zip, const CZavoString& name, const CZavoString& source, int32_t kind);
  virtual bool CloseZip(HZIP zip);
  virtual bool EraseFile(const CZavoString& path);
  virtual CZavoString PostToReportFolder(const CZavoString& path);

  static CReportEnv& Default();
};

class CCrashReportSender {
 public:
  // env must remain live while this sender is in use.
  explicit CCrashReportSender(CReportEnv& env = CReportEnv::Default(),
                              CReportMailer mailer = CReportMailer());

  // The whole sequence: WriteRegistryDumps, CollectFiles, BuildArchive, and SendMail when the
  // archive was made. Failures are not reported; the sequence goes on where it can.
  void Send(const CZavoString& description);

  // The two settings trees into "REGISTRY.TXT" and "REGISTRY2.TXT" of the install folder.
  void WriteRegistryDumps();
  // The log folder's entries into LogFiles, the four fixed names into ReportFiles.
  void CollectFiles();
  // Builds the archive, erases the fixed files it holds and posts it to the report folder.
  // True when an archive with at least one entry was written.
  bool BuildArchive();
  EMailResult SendMail(const CZavoString& description) const;

  const std::vector<CZavoString>& ReportFiles() const { return m_ReportFiles; }
  const SFileNameList& LogFiles() const { return m_LogFiles; }
  // Empty until BuildArchive; then the archive's path in the report folder.
  const CZavoString& ArchivePath() const { return m_ArchivePath; }
  EMailResult LastMailResult() const { return m_LastMailResult; }

  // The text after the last "\" or "/" of path.
  static CZavoString EntryName(const CZavoString& path);
  // The mail: the bare support address, subject, fixed first line and description, archive.
  SReportMail MakeMail(const CZavoString& description) const;

 private:
  // Adds each name of names, found under base, to the archive. Names that went in are appended
  // to added. Returns the number of entries added.
  int AddList(HZIP zip, const CZavoString& base, const std::vector<CZavoString>& names,
              std::vector<CZavoString>* added);

  CReportEnv& m_Env;
  CReportMailer m_Mailer;
  std::vector<CZavoString> m_ReportFiles;
  SFileNameList m_LogFiles;
  CZavoString m_ArchivePath;
  EMailResult m_LastMailResult = EMailResult::kNoMailer;
};
