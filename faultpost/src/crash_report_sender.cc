/*
 * Runs the crash report's send sequence through a replaceable CReportEnv. The sequence dumps both
 * settings trees, packs the fixed files and the log folder's entries into one archive, and erases
 * the fixed files that went in. It then posts the archive and hands it to the mailer only when the
 * archive was made. The steps share m_ReportFiles, m_LogFiles and m_ArchivePath, and they must run
 * in Send's order, because each step reads what the one before it left.
 */
#include "crash_report_sender.h"

#include <oslayer/settings_store.h>
#include <oslayer/win_only_globals.h>
#include <sharedbase/shared_base_exports.h>

namespace NCrashReport {
const CZavoString ARCHIVE_NAME(u"Report.Zip");
const CZavoString CRASH_DUMP(u"CRASH.DMP");
const CZavoString ERROR_LOG(u"ERRORLOG.TXT");
// Each settings key is paired with the bare file name its dump goes to. GetFullPath resolves that
// name when the dump is written, and BuildArchive looks for the same name under GetInstallPath.
const CZavoString USER_REGISTRY_FILE(u"REGISTRY.TXT");
const CZavoString USER_REGISTRY_KEY(u"HKCU\\Software\\Vantor\\Zavo");
const CZavoString MACHINE_REGISTRY_FILE(u"REGISTRY2.TXT");
const CZavoString MACHINE_REGISTRY_KEY(u"HKLM\\Software\\Vantor\\Zavo");
// A reserved domain: the maker's real support mailbox goes here.
const CZavoString MAIL_RECIPIENT(u"SMTP:support@zavo.example");
const CZavoString MAIL_SUBJECT(u"Zavo Log Files");
const CZavoString MAIL_FIRST_LINE(
    u"Zavo Log Files - Please press Send to send to Zavo Support team\n");
}  // namespace NCrashReport

using namespace NCrashReport;

CReportEnv::~CReportEnv() = default;

bool CReportEnv::WriteRegistryTree(const CZavoString& key, const CZavoString& file) {
  return WriteRegistryTreeToFile(key, file);
}

bool CReportEnv::GetFolderFiles(const CZavoString& folder, SFileNameList& names) {
  return NFileOpers::GetFolderFiles(folder, names);
}

bool CReportEnv::FolderExists(const CZavoString& path) { return NFileOpers::FolderExists(path); }

HZIP CReportEnv::CreateZip(const CZavoString& target) {
  return NZipOpers::CreateZip(target, 0, NZipOpers::ZIP_FILENAME);
}

bool CReportEnv::ZipAdd(HZIP zip, const CZavoString& name, const CZavoString& source,
                        int32_t kind) {
  return NZipOpers::ZipAdd(zip, name, kind == NZipOpers::ZIP_FOLDER ? nullptr : source.c_str(), 0,
                           kind);
}

bool CReportEnv::CloseZip(HZIP zip) { return NZipOpers::CloseZip(zip); }

bool CReportEnv::EraseFile(const CZavoString& path) { return NFileOpers::EraseFile(path); }

CZavoString CReportEnv::PostToReportFolder(const CZavoString& path) {
  return NWinOnlyGlobals::PostToReportFolder(path);
}

CReportEnv& CReportEnv::Default() {
  // A single instance is built on the first call and shared by every sender that takes the default
  // argument.
  static CReportEnv env;
  return env;
}

CCrashReportSender::CCrashReportSender(CReportEnv& env, CReportMailer mailer)
    : m_Env(env), m_Mailer(std::move(mailer)) {}

void CCrashReportSender::Send(const CZavoString& description) {
  // The dumps come first so that their files exist when BuildArchive packs them. m_LastMailResult
  // changes only when the archive was made; otherwise it keeps its earlier value, which is
  // kNoMailer on a new sender.
  WriteRegistryDumps();
  CollectFiles();
  if (BuildArchive()) m_LastMailResult = SendMail(description);
}

void CCrashReportSender::WriteRegistryDumps() {
  // Both results are ignored. A dump that fails leaves no file, and AddList then has nothing to
  // add for that name.
  m_Env.WriteRegistryTree(USER_REGISTRY_KEY, NFileOpers::GetFullPath(USER_REGISTRY_FILE));
  m_Env.WriteRegistryTree(MACHINE_REGISTRY_KEY, NFileOpers::GetFullPath(MACHINE_REGISTRY_FILE));
}

void CCrashReportSender::CollectFiles() {
  m_LogFiles.clear();
  m_Env.GetFolderFiles(NFileOpers::GetFullPath(NSharedBaseExports::LOGS_FOLDER_NAME), m_LogFiles);
  // These are bare names, joined to the install path only when the archive is built.
  m_ReportFiles = {CRASH_DUMP, ERROR_LOG, USER_REGISTRY_FILE, MACHINE_REGISTRY_FILE};
}

CZavoString CCrashReportSender::EntryName(const CZavoString& path) {
  const int32_t back = path.ReverseFind(u"\\");
  const int32_t slash = path.ReverseFind(u"/");
  // Whichever separator comes later wins. For "Logs\sub/zavo.log", back is 4 and slash is 8, so
  // the entry is "zavo.log" from index 9. A path that ends in a separator gives an empty name.
  const int32_t last = back > slash ? back : slash;
  return last == CZavoString::NoIndex ? path : path.SubStr(last + 1);
}

int CCrashReportSender::AddList(HZIP zip, const CZavoString& base,
                                const std::vector<CZavoString>& names,
                                std::vector<CZavoString>* added) {
  int count = 0;
  for (const CZavoString& name : names) {
    const CZavoString path = NFileOpers::CombinePath(base, name);
    const CZavoString entry = EntryName(path);
    // A sub-folder becomes an empty folder entry; what it holds stays out of the report. A
    // file that is missing is tried all the same and simply does not go in.
    const bool folder = m_Env.FolderExists(path);
    const bool ok = m_Env.ZipAdd(zip, entry, folder ? CZavoString() : path,
                                 folder ? NZipOpers::ZIP_FOLDER : NZipOpers::ZIP_FILENAME);
    if (!ok) continue;
    ++count;
    // Folders count as entries but never go into added, so they are never erased.
    if (added && !folder) added->push_back(path);
  }
  return count;
}

bool CCrashReportSender::BuildArchive() {
  bool made = false;
  // The path is set before CreateZip so that PostToReportFolder gets one even when CreateZip
  // fails.
  m_ArchivePath = NFileOpers::GetFullPath(ARCHIVE_NAME);
  if (HZIP zip = m_Env.CreateZip(m_ArchivePath)) {
    std::vector<CZavoString> archived;
    int entries = AddList(zip, NFileOpers::GetInstallPath(), m_ReportFiles, &archived);
    // No erase list is passed here, so the log folder's files are copied into the archive and stay
    // where they are.
    entries += AddList(zip, NFileOpers::GetFullPath(NSharedBaseExports::LOGS_FOLDER_NAME),
                       m_LogFiles, nullptr);
    // The archive exists only once CloseZip has written it: the fixed files go only then, and
    // only those that went in, so that a failed archive loses no evidence.
    if (m_Env.CloseZip(zip) && entries > 0) {
      made = true;
      for (const CZavoString& path : archived) m_Env.EraseFile(path);
    }
  }
  // This runs whatever happened above, so ArchivePath holds the posted path even when false is
  // returned. In the tests a second report gets its own name, Report-2.Zip, and the first is kept.
  m_ArchivePath = m_Env.PostToReportFolder(m_ArchivePath);
  return made;
}

SReportMail CCrashReportSender::MakeMail(const CZavoString& description) const {
  SReportMail mail;
  const CZavoString prefix(u"SMTP:");
  mail.address =
      MAIL_RECIPIENT.Find(prefix) == 0 ? MAIL_RECIPIENT.SubStr(prefix.Length()) : MAIL_RECIPIENT;
  mail.subject = MAIL_SUBJECT;
  // MAIL_FIRST_LINE ends in a line break, so the description starts the body's second line. An
  // empty description leaves the first line alone.
  mail.body = MAIL_FIRST_LINE + description;
  mail.attachment = m_ArchivePath;
  return mail;
}

EMailResult CCrashReportSender::SendMail(const CZavoString& description) const {
  return m_Mailer.Send(MakeMail(description));
}
