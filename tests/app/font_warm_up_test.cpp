// The window built while the fonts are loaded ahead on a thread of their
// own, in the program's order: the configuration loaded from before the
// application object exists, the list of fonts made while the controls
// are. The controls must come out as they do when measured afterwards.
#include "app/Unit1.h"
#include "app/font_warm_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class FontWarmUpTest : public QObject {
    Q_OBJECT
public:
    explicit FontWarmUpTest(wagenuhr::TForm1& form) : form_(form) {}

private slots:
    void labelsAreSizedToTheirFaces_data();
    void labelsAreSizedToTheirFaces();

private:
    wagenuhr::TForm1& form_;
};

void FontWarmUpTest::labelsAreSizedToTheirFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("designedWidth");
    QTest::newRow("title, bold") << "Label1" << 236;
    QTest::newRow("entry panel") << "Label4" << 57;
    QTest::newRow("info panel, the longest text") << "Label8" << 332;
}

void FontWarmUpTest::labelsAreSizedToTheirFaces()
{
    QFETCH(QString, name);
    QFETCH(int, designedWidth);
    const auto* label = form_.findChild<QLabel*>(name);
    QVERIFY(label);
    // The face the label measured with is an installed one, and measured
    // now, with the list long made, the label is as wide as it was made.
    QVERIFY(QFontDatabase::families().contains(QFontInfo(label->font()).family()));
    QCOMPARE(label->width(), std::max(designedWidth, label->sizeHint().width()));
}

int main(int argc, char* argv[])
{
    wagenuhr::FontWarmUp fonts;
    QApplication application(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    fonts.ListFonts();
    wagenuhr::TForm1 form(dir.path().toStdString() + "/", {2013, 1}, "");
    // The panels too, while the list may still be made.
    form.Panels();
    fonts.Wait();
    FontWarmUpTest test(form);
    return QTest::qExec(&test, argc, argv);
}

#include "font_warm_up_test.moc"
