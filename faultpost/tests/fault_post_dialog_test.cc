// The dialog's buttons: "Send error report" closes it and sends; the other ways out send
// nothing and touch nothing.
#include "fault_post_dialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "support/qt_sandbox.h"

using namespace faultpost_testing;
namespace fs = std::filesystem;

namespace {

// Parent folders are made first, so nested paths such as Logs/zavo.log can be written. A failed
// open fails the running test function and returns from this helper, but the caller goes on.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Types text as key presses; QTest::keyClicks knows only ASCII.
void Type(QWidget* widget, const QString& text) {
  // A '\n' goes as Return, which starts a new block in a QPlainTextEdit.
  for (const QChar c : text) {
    if (c == '\n') {
      QTest::keyClick(widget, Qt::Key_Return);
    } else {
      // Every other character is sent with Key_unknown and the character as the event's text, so
      // the edit inserts it whatever its code point is, e.g. '—' or 'é'.
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

}  // namespace

class FaultPostDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // The typed newline must reach the body as "\r\n", after a fixed header line that also ends in
  // "\r\n". The backslash and the non-ASCII characters must come through unchanged.
  void sendAcceptsFirstThenSendsTheDescription() {
    QtSandbox box;
    QVERIFY(box.IsValid());
    Write(box.Home() + "/CRASH.DMP", "dump");
    CFaultPostDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QPlainTextEdit*>("m_DescriptionTextEdit");
    Type(edit, QString::fromUtf8("Zavo hing — café\nC:\\temp"));

    // The dialog is closed before the report is built.
    bool archiveAtAccept = true;
    // The flag starts true, so the test fails both when the archive already exists at acceptance
    // and when accepted is never emitted.
    QObject::connect(&dialog, &QDialog::accepted,
                     [&] { archiveAtAccept = QFile::exists(box.Home() + "/Reports/Report.Zip"); });
    QTest::mouseClick(dialog.findChild<QPushButton*>("okButton"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!archiveAtAccept);
    QVERIFY(!QFile::exists(box.Home() + "/CRASH.DMP"));
    // The recorder appends one line per mail it receives, so exactly one line means exactly one
    // mail.
    const auto mails = RecordedMails(box.Record().toStdString());
    QCOMPARE(mails.size(), size_t(1));
    const SMailto mail = ParseMailto(mails[0]);
    QCOMPARE(QString::fromStdString(mail.Field("body")),
             QString::fromUtf8("Zavo Log Files - Please press Send to send to Zavo Support "
                               "team\r\nZavo hing — café\r\nC:\\temp"));
    // fs::canonical resolves links in the sandbox path and throws if the archive is missing, so
    // this also requires the archive to exist.
    QCOMPARE(QString::fromStdString(mail.Field("attach")),
             QString::fromStdString(
                 fs::canonical((box.Home() + "/Reports/Report.Zip").toStdString()).string()));
  }

  // Each row names one way out of the dialog. The same checks then apply to all three.
  void dismissing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Don't send") << "cancel";
    QTest::newRow("window closed") << "close";
    QTest::newRow("Escape") << "escape";
  }

  void dismissing() {
    QFETCH(QString, how);
    QtSandbox box;
    QVERIFY(box.IsValid());
    Write(box.Home() + "/CRASH.DMP", "dump");
    Write(box.Home() + "/ERRORLOG.TXT", "log");
    Write(box.Home() + "/Logs/zavo.log", "line");
    // The snapshot holds every path below home together with its contents, so both a changed file
    // and a new or deleted one make the later comparison fail.
    const auto before = Snapshot(box.Home().toStdString());
    CFaultPostDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The description is not empty, so dismissing has to drop text that a send would have used.
    QTest::keyClicks(dialog.findChild<QPlainTextEdit*>("m_DescriptionTextEdit"), "text");

    if (how == "cancel") {
      QTest::mouseClick(dialog.findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    } else if (how == "close") {
      // QDialog handles a close of a visible dialog as a reject, which the result check below
      // relies on.
      dialog.close();
    } else {
      QTest::keyClick(&dialog, Qt::Key_Escape);
    }

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // No dump written, nothing deleted, no archive, no mail.
    QCOMPARE(Snapshot(box.Home().toStdString()), before);
    // The record file is created only by the recorder, so its absence shows that no mail command
    // ran.
    QVERIFY(!QFile::exists(box.Record()));
  }
};

QTEST_MAIN(FaultPostDialogTest)
#include "fault_post_dialog_test.moc"
