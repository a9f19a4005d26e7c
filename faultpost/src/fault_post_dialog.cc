#include "fault_post_dialog.h"

#include <QFont>

namespace {

// The form's texts are set in "MS Shell Dlg 2", the Windows dialog font, and its labels are
// sized for it. Linux has no such font, and the usual fallback (DejaVu Sans) is wide enough to
// cut the labels short; a face with Arial's widths keeps them whole.
void SubstituteDialogFont() {
  const QString family = QStringLiteral("MS Shell Dlg 2");
  if (QFont::substitutes(family).isEmpty()) {
    QFont::insertSubstitutions(family, {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                        QStringLiteral("DejaVu Sans Condensed")});
  }
}

}  // namespace

CFaultPostDialog::CFaultPostDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
  SubstituteDialogFont();
  m_Form.setupUi(this);
  // Accept first: the dialog is closed by the time the report is built.
  connect(m_Form.okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_Form.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_Form.okButton, &QPushButton::clicked, this, &CFaultPostDialog::OnOK);
}

CFaultPostDialog::~CFaultPostDialog() = default;

void CFaultPostDialog::OnOK() {
  const QString text = m_Form.m_DescriptionTextEdit->toPlainText();
  m_Sender.Send(CZavoString(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size())));
}
