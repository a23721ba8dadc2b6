// A main window built on a temporary program directory and a fixed date, with
// its grid's model watched by QAbstractItemModelTester.
#pragma once

#include "box_answerer.h"

#include "app/Unit1.h"

#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QTemporaryDir>

#include <memory>
#include <string>

// The default register, as the program writes it.
extern const QByteArray DefaultDataFile;

class FormRig {
public:
    FormRig();
    ~FormRig();

    std::string Dir() const;
    QString DataPath() const;
    void WriteData(const QByteArray& bytes);
    QByteArray ReadData() const;

    // Builds the window (FormCreate runs); boxes are answered by `boxes`.
    // With `readAhead`, the register is read by a RegisterReadAhead started
    // just before, as the program does whenever it opens its window. The window's hidden
    // panels are made at once (as the first command to open one would make
    // them), so that a test can reach their controls, unless `makePanels`
    // is false.
    wagenuhr::TForm1& Create(wagenuhr::YearMonth today = {2013, 1}, const std::string& firstArgument = "",
                             bool readAhead = false);
    // Shows it (FormShow runs) and waits until it is the active window.
    void Show();

    wagenuhr::TForm1& Form() { return *form_; }
    BoxAnswerer boxes;
    bool makePanels = true;

private:
    QTemporaryDir dir_;
    std::unique_ptr<wagenuhr::TForm1> form_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

// A window started on `data` on a day of `today` and shown, as a user finds
// it; in January 2013 nothing of the tests' registers is due, so no box
// comes up.
struct StartedForm {
    explicit StartedForm(const QByteArray& data = DefaultDataFile, wagenuhr::YearMonth today = {2013, 1});
    FormRig rig;
    wagenuhr::TForm1* form = nullptr;
};

// The cells of the table's row, joined by "|", as the window shows them.
QString RowText(wagenuhr::TForm1& form, int row);
