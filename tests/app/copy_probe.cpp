// One copy of the program's window, driven by commands on standard input,
// so that a test can run two copies on one folder as two processes.
//
//   copy_probe DIR
//
// The window is built on DIR with the month 2013/01 and shown; then "ready"
// is printed. Each line of standard input is one command:
//
//   add PLATE ANSWER   "&Anlegen", the plate, vehicle "Wagen", 07/2016, "&Speichern"
//   save ANSWER        "&Speichern" once more (the entry panel is still open)
//   delete ANSWER      "&Löschen" of the first row, answered "&Ja"
//   switches           opens the info panel
//   login              opens the info panel, toggles "Bei jeder &Anmeldung …"
//   daily              opens the info panel, toggles "Täglich mit einer &Benachrichtigung …"
//
// ANSWER (ja or nein) answers a question whether to overwrite the file. After
// each command one line reports the texts of the boxes it brought up, joined
// by "|", and whether the entry panel is open: "boxes=...;panel=0|1"; after
// the info panel's commands, the state of its two check boxes instead of
// the panel's: "boxes=...;login=0|1;daily=0|1". End of input ends the
// program.
#include "box_answerer.h"

#include "app/ansi_line_edit.h"
#include "app/focus_button.h"
#include "app/vehicle_grid.h"

#include "app/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

BoxAnswerer::Answer OverwriteAnswer(const std::string& word)
{
    return BoxAnswerer::Click(word == "ja" ? QStringLiteral("&Ja") : QStringLiteral("&Nein"));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: copy_probe DIR\n");
        return 2;
    }
    QApplication application(argc, argv);
    BoxAnswerer boxes;
    wagenuhr::TForm1 form(std::string(argv[1]) + "/", wagenuhr::YearMonth{2013, 1}, "");
    boxes.SetMainWindow(&form);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 4;
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        std::string plate;
        std::string answer;
        words >> command;
        if (command == "add")
            words >> plate;
        words >> answer;
        const qsizetype before = boxes.Seen().size();
        if (command == "add") {
            boxes.Then(OverwriteAnswer(answer));
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            QTest::keyClicks(form.Panels().Edit_Kennzeichen, QString::fromStdString(plate));
            QTest::keyClicks(form.Panels().Edit_Fahrzeug, QStringLiteral("Wagen"));
            QTest::keyClicks(form.Panels().Edit_Monat, QStringLiteral("07"));
            QTest::keyClicks(form.Panels().Edit_Jahr, QStringLiteral("2016"));
            QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
        } else if (command == "save") {
            boxes.Then(OverwriteAnswer(answer));
            QTest::mouseClick(form.Panels().BitBtn4, Qt::LeftButton);
        } else if (command == "delete") {
            boxes.Then(BoxAnswerer::Click(QStringLiteral("&Ja"))).Then(OverwriteAnswer(answer));
            form.StringGrid1->SetRow(1);
            QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
        } else if (command == "switches" || command == "login" || command == "daily") {
            // Opening the panel reads the switches anew.
            form.Panels().Panel2->hide();
            QTest::mouseClick(form.Image1, Qt::LeftButton);
            if (command != "switches")
                QTest::mouseClick(command == "login" ? form.Panels().CheckBox1 : form.Panels().CheckBox2, Qt::LeftButton);
        } else {
            std::fprintf(stderr, "copy_probe: unknown command %s\n", command.c_str());
            return 2;
        }
        // An answer that no box took is not left for the next command.
        boxes.ClearAnswers();
        QStringList texts;
        for (qsizetype i = before; i < boxes.Seen().size(); ++i)
            texts << boxes.Seen().at(i).text;
        std::cout << "boxes=" << texts.join(u'|').toStdString();
        if (form.Panels().Panel2->isVisible())
            std::cout << ";login=" << form.Panels().CheckBox1->isChecked() << ";daily=" << form.Panels().CheckBox2->isChecked();
        else
            std::cout << ";panel=" << (form.Panels().Panel1->isVisible() ? 1 : 0);
        std::cout << std::endl;
    }
    return boxes.Unexpected() == 0 ? 0 : 5;
}
