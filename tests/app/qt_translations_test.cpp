// Qt's own texts under a German locale: key names, the file dialog and its
// question before a file is replaced come from Qt's translations.
#include "app/qt_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>

// Each slot reads Qt's own texts after initTestCase has installed the translations, so
// initTestCase must run first and succeed for the checks to mean anything.
class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keyNamesAreGerman();
    void fileDialogIsGerman();
    void questionBeforeReplacingIsGerman();
};

void QtTranslationsTest::initTestCase()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // A missing German catalogue skips every check instead of failing them.
    if (!QFile::exists(folder + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German translations are not installed (qt6-translations-l10n)");
    QVERIFY(wagenuhr::InstallQtTranslations(*qApp));
}

void QtTranslationsTest::keyNamesAreGerman()
{
    // Print maps to Ctrl+P, and the native text shows the German key name.
    QCOMPARE(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText), QStringLiteral("Strg+P"));
}

void QtTranslationsTest::fileDialogIsGerman()
{
    QFileDialog dialog;
    // Only Qt's own dialog has child widgets with these object names to look up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Save mode makes the accept button read "Speichern".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QCOMPARE(lookIn->text(), QStringLiteral("Suchen in:"));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QStringList texts;
    for (const QAbstractButton* button : buttons->buttons())
        texts << button->text().remove(u'&');
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("Speichern")}));
}

void QtTranslationsTest::questionBeforeReplacingIsGerman()
{
    const QString source = QStringLiteral("%1 already exists.\nDo you want to replace it?");
    // translate returns the source unchanged when no translation is found, which the next check
    // detects.
    const QString question = QCoreApplication::translate("QFileDialog", source.toUtf8().constData());
    QVERIFY2(question != source, "untranslated");
    // The placeholder must survive so that the file name can still be filled in.
    QVERIFY2(question.contains(QStringLiteral("%1")), qPrintable(question));
}

int main(int argc, char* argv[])
{
    // The locale is read when the application starts.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    // Cleared so that a language list in the environment cannot take precedence over the German
    // locale.
    qunsetenv("LANGUAGE");
    QApplication application(argc, argv);
    QtTranslationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_translations_test.moc"
