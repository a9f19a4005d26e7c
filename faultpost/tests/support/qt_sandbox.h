// Fresh install, settings and work folders for one QtTest function: the Zavo and XDG
// variables point into a new folder below TMPDIR while the object lives, and the mail goes to
// the recording client.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <string>

#include "support/report_testing.h"

namespace faultpost_testing {

class QtSandbox {
 public:
  QtSandbox() {
    for (const char* sub : {"home", "config", "data", "machine", "work"}) {
      QDir(mDir.path()).mkpath(sub);
    }
    Set("ZAVO_HOME", Path("home"));
    Set("XDG_CONFIG_HOME", Path("config"));
    Set("XDG_DATA_HOME", Path("data"));
    Set("ZAVO_MACHINE_CONFIG", Path("machine"));
    Set("MAILER", QString::fromStdString(RecorderScript()));
    Set("MAIL_RECORD", Record());
  }
  ~QtSandbox() {
    for (const auto& [name, old] : mSaved) {
      if (old) {
        qputenv(name.c_str(), *old);
      } else {
        qunsetenv(name.c_str());
      }
    }
  }
  QtSandbox(const QtSandbox&) = delete;
  QtSandbox& operator=(const QtSandbox&) = delete;

  bool IsValid() const { return mDir.isValid(); }
  QString Path(const QString& sub) const { return mDir.path() + "/" + sub; }
  QString Home() const { return Path("home"); }
  QString Record() const { return Path("work/mail.txt"); }

  void Set(const char* name, const QString& value) {
    if (!mSaved.count(name)) {
      mSaved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    qputenv(name, value.toUtf8());
  }

 private:
  QTemporaryDir mDir;
  std::map<std::string, std::optional<QByteArray>> mSaved;
};

}  // namespace faultpost_testing
