// The dialog's form: its widgets, texts, icon, layout, wiring and translation context.
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include "fault_post_dialog.h"

namespace {

// The plain text a rich-text label shows.
QString Shown(const QLabel* label) {
  // Parsing the label's HTML and taking the plain text lets the tests compare what the user sees,
  // whatever the markup. Each paragraph becomes one line, joined by '\n'.
  QTextDocument doc;
  doc.setHtml(label->text());
  return doc.toPlainText();
}

// Marks every text it translates and records the contexts asked for.
class MarkingTranslator : public QTranslator {
 public:
  // Each call records its context and source and returns the source with a "[xx]" prefix, so a
  // text that went through this translator can be recognised on the widget. The sets are mutable
  // because translate is const.
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    contexts.insert(QString::fromUtf8(context));
    sources.insert(QString::fromUtf8(source));
    return "[xx]" + QString::fromUtf8(source);
  }
  // The base class counts a translator with no loaded file as empty; this one loads none, so it
  // reports otherwise.
  bool isEmpty() const override { return false; }
  mutable QSet<QString> contexts;
  mutable QSet<QString> sources;
};

}  // namespace

class FormTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives an object name, its exact class, its geometry and its visible text. The buttons
  // get an invalid QRect() because their place comes from the layout, and the geometry check is
  // skipped for them.
  void widgets_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("label") << "label"
                           << "QLabel" << QRect(10, 10, 296, 26)
                           << "Zavo has encountered a problem and needs to close.\n"
                              "We are sorry for the inconvenience.";
    QTest::newRow("label_2") << "label_2"
                             << "QLabel" << QRect(380, 10, 48, 48) << "";
    QTest::newRow("line") << "line"
                          << "QFrame" << QRect(10, 60, 421, 16) << "";
    QTest::newRow("label_3") << "label_3"
                             << "QLabel" << QRect(130, 80, 184, 13)
                             << "Please tell us about this problem";
    // The text is compared character for character, including the final "\n". That "\n" comes from
    // the trailing empty paragraph counted in descriptionLabelWrapsAtTheTopLeft.
    QTest::newRow("label_4")
        << "label_4"
        << "QLabel" << QRect(10, 100, 421, 61)
        << "We have created an error report the you can send to us. We will treat this as "
           "confidential and anonymous.\n"
           "to help us diagnose the cause of this error and improve this software, please "
           "describe what you were doing when this error occured, and send this report to us.\n";
    QTest::newRow("label_5") << "label_5"
                             << "QLabel" << QRect(10, 190, 318, 13)
                             << "Describe what you were doing when the error occurred "
                                "(optional):";
    QTest::newRow("m_DescriptionTextEdit") << "m_DescriptionTextEdit"
                                           << "QPlainTextEdit" << QRect(10, 210, 421, 131) << "";
    QTest::newRow("layoutWidget") << "layoutWidget"
                                  << "QWidget" << QRect(10, 350, 421, 33) << "";
    QTest::newRow("okButton") << "okButton"
                              << "QPushButton" << QRect() << "Send error report";
    QTest::newRow("cancelButton") << "cancelButton"
                                  << "QPushButton" << QRect() << "Don't send";
  }

  void widgets() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    CFaultPostDialog dialog;
    // Exactly one match is required, so a second widget with the same object name fails the row.
    const QList<QWidget*> found = dialog.findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* widget = found.front();
    // The class name must match exactly: a subclass of the expected kind fails.
    QCOMPARE(QString(widget->metaObject()->className()), kind);
    if (geometry.isValid()) QCOMPARE(widget->geometry(), geometry);
    // The text is read by kind. The QFrame row has no text to compare and only passes the class
    // and geometry checks; label_2 must show no text.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(Shown(label), text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QCOMPARE(button->text(), text);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
      QCOMPARE(edit->toPlainText(), text);
    }
  }

  void windowTitleAndSize() {
    CFaultPostDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Zavo Crash Report"));
    // The dialog starts at its designed size without being shown or laid out again.
    QCOMPARE(dialog.size(), QSize(441, 393));
    QCOMPARE(dialog.objectName(), QString("CCrashReportForm"));
  }

  void richTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("underline");
    // Only label and label_3 are bold (weight 600), and only label_3 is underlined.
    QTest::newRow("label") << "label" << 600 << false;
    QTest::newRow("label_3") << "label_3" << 600 << true;
    QTest::newRow("label_4") << "label_4" << 400 << false;
    QTest::newRow("label_5") << "label_5" << 400 << false;
  }

  // Paragraphs with no margins, words in 8-point spans, bold at weight 600.
  void richTexts() {
    QFETCH(QString, name);
    QFETCH(int, weight);
    QFETCH(bool, underline);
    CFaultPostDialog dialog;
    auto* label = dialog.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::RichText);
    // The font family and size must be written into the HTML itself, not only set on the widget.
    QVERIFY(label->text().contains("font-family:'MS Shell Dlg 2'; font-size:8.25pt"));
    QTextDocument doc;
    doc.setHtml(label->text());
    int words = 0;
    // Every fragment of every block must carry the row's size, weight and underline. A fragment is
    // the unit counted here, not a word.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
      const QTextBlockFormat format = block.blockFormat();
      QCOMPARE(format.topMargin(), 0.0);
      QCOMPARE(format.bottomMargin(), 0.0);
      QCOMPARE(format.leftMargin(), 0.0);
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat chars = it.fragment().charFormat();
        QCOMPARE(chars.fontPointSize(), 8.0);
        QCOMPARE(chars.fontWeight(), weight);
        QCOMPARE(chars.fontUnderline(), underline);
        ++words;
      }
    }
    // Without this check, a label whose text parsed to nothing would pass the loops without
    // testing anything.
    QVERIFY(words > 0);
  }

  // The labels are sized for the Windows dialog font; the face that stands in for it on Linux
  // must not cut their lines short.
  void singleLineLabelsShowTheirWholeText() {
    // Each label's HTML is laid out in the label's own font with no document margin, so idealWidth
    // is the width of its widest line.
    CFaultPostDialog dialog;
    for (const char* name : {"label", "label_3", "label_5"}) {
      auto* label = dialog.findChild<QLabel*>(name);
      QTextDocument doc;
      doc.setDefaultFont(label->font());
      doc.setDocumentMargin(0);
      doc.setHtml(label->text());
      // Advances are fractional: a line that ends within the last pixel column fits.
      QVERIFY2(doc.idealWidth() < label->contentsRect().width() + 1,
               qPrintable(QString("%1 needs %2 pixels").arg(name).arg(doc.idealWidth())));
    }
  }

  void descriptionLabelWrapsAtTheTopLeft() {
    CFaultPostDialog dialog;
    auto* label = dialog.findChild<QLabel*>("label_4");
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    QTextDocument doc;
    doc.setHtml(label->text());
    // Three blocks means two paragraphs plus an empty last one.
    QCOMPARE(doc.blockCount(), 3);
    QVERIFY(doc.lastBlock().text().isEmpty());
  }

  void lineIsSunkenAndHorizontal() {
    CFaultPostDialog dialog;
    auto* line = dialog.findChild<QFrame*>("line");
    QCOMPARE(line->frameShape(), QFrame::HLine);
    QCOMPARE(line->frameShadow(), QFrame::Sunken);
  }

  // QIcon::isNull says nothing about a failed load: the ICO's images must all be there.
  void iconLoadsEverySize() {
    // Both the resource file and the dialog's window icon must offer all three sizes.
    const QList<QSize> sizes = {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    const QIcon resource(":/form/Resources/Zavo.ico");
    CFaultPostDialog dialog;
    for (const QIcon& icon : {resource, dialog.windowIcon()}) {
      const QList<QSize> available = icon.availableSizes();
      for (const QSize& size : sizes)
        QVERIFY2(available.contains(size), qPrintable(QString("missing %1").arg(size.width())));
    }
  }

  void pictureIsTheLargeIcon() {
    CFaultPostDialog dialog;
    auto* label = dialog.findChild<QLabel*>("label_2");
    QVERIFY(label->text().isEmpty());
    // The picture must be the 48×48 image, not the icon scaled to some other size.
    const QImage picture = label->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(48, 48));
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);      // transparent corner
    QCOMPARE(picture.pixelColor(24, 40).alpha(), 255);  // the disc
  }

  void buttonsSitRightOfTheSpacer() {
    CFaultPostDialog dialog;
    auto* box = dialog.findChild<QWidget*>("layoutWidget");
    auto* layout = qobject_cast<QHBoxLayout*>(box->layout());
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QString("hboxLayout"));
    // Spacing of 6 and zero margins must match the form's own values.
    QCOMPARE(layout->spacing(), 6);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(layout->count(), 3);
    // The order matters: the expanding spacer comes first and takes the free width, pushing the
    // Send and Don't send buttons to the right edge in that order.
    QSpacerItem* spacer = layout->itemAt(0)->spacerItem();
    QVERIFY(spacer);
    QCOMPARE(spacer->sizeHint(), QSize(131, 31));
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(layout->itemAt(1)->widget(), dialog.findChild<QWidget*>("okButton"));
    QCOMPARE(layout->itemAt(2)->widget(), dialog.findChild<QWidget*>("cancelButton"));
  }

  // Every text of the form is looked up in the context "CCrashReportForm".
  void textsAreTranslatedInTheFormsContext() {
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Installing asks for the application's own layout direction: not a text of the form.
    translator.contexts.clear();
    translator.sources.clear();
    // Only texts looked up while the translator is installed are marked, so the dialog is built
    // between install and remove. Removing it straight away keeps it from affecting later tests.
    CFaultPostDialog dialog;
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(translator.contexts, QSet<QString>{"CCrashReportForm"});
    // Seven texts: the window title, four labels and two buttons. label_2 shows a picture and has
    // no text.
    QCOMPARE(translator.sources.size(), 7);
    QVERIFY(dialog.windowTitle().startsWith("[xx]"));
    for (const char* name : {"label", "label_3", "label_4", "label_5"}) {
      QVERIFY2(dialog.findChild<QLabel*>(name)->text().startsWith("[xx]"), name);
    }
    for (const char* name : {"okButton", "cancelButton"}) {
      QVERIFY2(dialog.findChild<QPushButton*>(name)->text().startsWith("[xx]"), name);
    }
  }

  // Qt's own lupdate finds every text of the program under that one context.
  void lupdateExtractsTheTexts() {
    // The temporary folder and the .ts file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString ts = dir.filePath("faultpost.ts");
    QProcess lupdate;
    // LUPDATE_EXECUTABLE and FAULTPOST_SOURCE_DIR are macros supplied to the build. lupdate scans
    // the source folder and writes every translatable text it finds into the .ts file.
    lupdate.start(LUPDATE_EXECUTABLE, {FAULTPOST_SOURCE_DIR "/src", "-ts", ts});
    // The limit is 120000 ms; a run that takes longer fails here instead of hanging the test.
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitCode(), 0);

    QFile file(ts);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QSet<QString> contexts;
    QStringList sources;
    QString element;
    // The name of the innermost open element is tracked, so text inside <name> counts as a context
    // and text inside <source> as a source. It is cleared at each end tag, so text after a closing
    // tag is not attributed to it.
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) element = xml.name().toString();
      if (xml.isCharacters() && !xml.isWhitespace()) {
        if (element == "name") contexts.insert(xml.text().toString());
        if (element == "source") sources << xml.text().toString();
      }
      if (xml.isEndElement()) element.clear();
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(contexts, QSet<QString>{"CCrashReportForm"});
    // Seven is the same count the translator test sees at run time, so no text is found by lupdate
    // that the form does not look up, and none is missing.
    QCOMPARE(sources.size(), 7);
    for (const char* text : {"Zavo Crash Report", "Send error report", "Don't send"}) {
      QVERIFY2(sources.contains(text), text);
    }
    // filter matches substrings, so this finds label_3's text inside its rich HTML and requires it
    // exactly once.
    QVERIFY(sources.filter("Please tell us about this problem").size() == 1);
  }
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
