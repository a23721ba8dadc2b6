// The floor of a Qt Widgets program that opens a window: the application
// object and a window holding a label, a button and an empty table view,
// shown, then the message loop. bench/window.sh times the program's window
// against it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Wagenuhr"));
    window.resize(432, 330);
    QLabel label(QStringLiteral("Wagenuhr im Überblick"), &window);
    label.setGeometry(10, 10, 236, 20);
    QTableView table(&window);
    table.setGeometry(15, 40, 406, 231);
    QPushButton button(QStringLiteral("&Anlegen"), &window);
    button.setGeometry(60, 283, 75, 25);
    window.show();
    return application.exec();
}
