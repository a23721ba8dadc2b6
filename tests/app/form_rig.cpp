// The window built on a temporary program directory for a test, and the
// started window.
#include "form_rig.h"

#include "app/ansi_text.h"
#include "app/vehicle_grid.h"

#include "../support/qt_files.h"

#include <QTest>

const QByteArray DefaultDataFile("2\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n");

FormRig::FormRig() = default;

// The model tester watches the grid's model, which goes away with the form, so the tester is
// destroyed first.
FormRig::~FormRig()
{
    tester_.reset();
    form_.reset();
}

std::string FormRig::Dir() const
{
    return dir_.path().toStdString() + "/";
}

QString FormRig::DataPath() const
{
    return dir_.filePath(QStringLiteral("Fahrzeuge.dat"));
}

void FormRig::WriteData(const QByteArray& bytes)
{
    wagenuhr::test::WriteFile(DataPath(), bytes);
}

QByteArray FormRig::ReadData() const
{
    return wagenuhr::test::ReadFile(DataPath());
}

// With readAhead set, a RegisterReadAhead on the directory's Fahrzeuge.dat is given to the window.
// makePanels builds the panels at once, and the model tester reports any misbehaviour of the
// grid's model as a failure of the running test.
wagenuhr::TForm1& FormRig::Create(wagenuhr::YearMonth today, const std::string& firstArgument, bool readAhead)
{
    form_ = std::make_unique<wagenuhr::TForm1>(
        Dir(), today, firstArgument,
        readAhead ? std::make_unique<wagenuhr::RegisterReadAhead>(Dir() + "Fahrzeuge.dat", today) : nullptr);
    boxes.SetMainWindow(form_.get());
    if (makePanels)
        form_->Panels();
    tester_ = std::make_unique<QAbstractItemModelTester>(&form_->StringGrid1->Model(),
                                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    return *form_;
}

void FormRig::Show()
{
    form_->show();
    // Activation is awaited only when show() left the window visible. A failed QVERIFY returns
    // from Show alone, not from the calling test.
    if (form_->isVisible()) {
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
}

StartedForm::StartedForm(const QByteArray& data, wagenuhr::YearMonth today)
{
    rig.WriteData(data);
    form = &rig.Create(today);
    rig.Show();
}

// The cells of one grid row, converted from ANSI text and joined with '|', across as many columns
// as the table has.
QString RowText(wagenuhr::TForm1& form, int row)
{
    QStringList cells;
    for (int col = 0; col < form.StringGrid1->Table().ColCount(); ++col)
        cells << wagenuhr::FromAnsi(form.StringGrid1->Cells(col, row));
    return cells.join(u'|');
}
