// CFaultPostDialog: the apology dialog. "Send error report" closes it and runs OnOK(), which
// sends the report with the user's description; "Don't send" and closing it send nothing.
#pragma once

#include <QDialog>

#include "crash_report_sender.h"
#include "ui_crash_report_form.h"

class CFaultPostDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CFaultPostDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~CFaultPostDialog() override;

 public slots:
  // The send sequence, with the description typed into the form.
  void OnOK();

 private:
  Ui::CCrashReportForm m_Form;
  CCrashReportSender m_Sender;
};
