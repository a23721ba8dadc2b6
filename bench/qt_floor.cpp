// The floor any Qt Widgets program pays at start-up: the application object
// and one window, created and ended again. bench/startup.sh times the program
// against it.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Wagenuhr"));
    window.resize(440, 334);
    return 0;
}
