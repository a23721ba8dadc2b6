// Draws the main window into a PNG, for the README: the window as it opens
// on a register of a few vehicles in July 2015, on Qt's offscreen platform.
// One vehicle is due that month, one the month after and two are overdue,
// so that the grid shows every marking, the current row standing on the
// first overdue one; the reminder notice that comes up first is closed. The
// register lies where the packaged program keeps it, in a home folder made
// for the picture.
//
//   window_shot OUTPUT.png [info|entry|menu|export|fristen|fristen-eingabe]
//
// "entry" shows the entry panel as "B&earbeiten" opens it, "info" the info
// panel, "menu" the grid's context menu opened on the vehicle due next
// month, "export" the file dialog of "Als &Tabelle exportieren …" alone,
// "fristen" a register with three further kinds (SP, UVV, Tacho), each
// state among their cells,
// "fristen-eingabe" the entry panel on a register with three further kinds
// of deadline. Qt's own texts (the dialog, the menu's key names) are in the
// locale's language. The colours are the palette's: with QT_QPA_PLATFORMTHEME=qt6ct and
// a dark colour scheme the picture shows the dark theme.
#include "app/Unit1.h"
#include "app/vehicle_grid.h"
#include "app/focus_button.h"
#include "app/message_boxes.h"
#include "app/qt_translations.h"
#include "register/application.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QFile>
#include <QMessageBox>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // A home folder of its own, holding the register where the packaged
    // program keeps it: the info panel names it as a user's would be named.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DATA_HOME");
    QApplication application(argc, argv);
    wagenuhr::InstallQtTranslations(application);
    QApplication::setApplicationName(QString::fromUtf8(wagenuhr::ApplicationTitle));
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_shot OUTPUT.png [info|entry|menu|export|fristen|fristen-eingabe]\n");
        return 2;
    }
    const QString view = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const wagenuhr::RegisterFolder folder = wagenuhr::FindRegisterFolder(true);
    QFile file(QFile::decodeName(QByteArray::fromStdString(folder.DataFile())));
    if (folder.makeError != 0 || !file.open(QIODevice::WriteOnly))
        return 1;
    if (view == QLatin1String("fristen"))
        file.write("7\r\n6\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\",\"Tacho (24 Monate)\"\r\n"
                   "\"B-SP 1\",\"Lkw 12 t\",2016/03,2015/06,2015/11,2016/05\r\n"
                   "\"B-SP 2\",Reisebus,2015/07,2015/08,\" \",2017/01\r\n"
                   "\"B-SP 3\",Kombi,2016/01,\" \",2015/07,\" \"\r\n"
                   "\"B-SP 4\",Transporter,2015/08,2015/8,2016/04,\" \"\r\n"
                   "\"B-SP 5\",Sattelzug,2016/06,2016/01,2016/02,2015/08\r\n"
                   "\"B-SP 6\",Kleinwagen,2017/02,\" \",\" \",\" \"\r\n");
    else if (view == QLatin1String("fristen-eingabe"))
        file.write("7\r\n6\r\nKennzeichen,Fahrzeug,T\xDCV/HU,\"SP (6 Monate)\",\"UVV (12 Monate)\",\"Feuerl\xF6scher (24 Monate)\"\r\n"
                   "\"D-EF 42\",\"Lkw 12 t\",2015/08,2015/09,2016/01,\" \"\r\n"
                   "\"AB-CD 123\",\"Bus Linie 4\",2015/11,2015/07,2016/03,2016/05\r\n"
                   "\"B-XY 9\",Kombi,2015/07,\" \",2015/12,\" \"\r\n"
                   "\"M-UE 4711\",\"Transporter (Firma)\",2016/02,\" \",2015/08,2017/01\r\n"
                   "\"K-LM 77\",Kleinwagen,2015/03,\" \",\" \",\" \"\r\n"
                   "\"HH-A 1\",\"Wohnmobil K\xF6nig\",2014/12,\" \",\" \",2016/10\r\n");
    else
        file.write("7\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\n"
                   "\"D-EF 42\",\"Kombi Familie\",2015/08\r\n"
                   "\"AB-CD 123\",\"Auto Mustermann\",2015/11\r\n"
                   "\"B-XY 9\",Kombi,2015/07\r\n"
                   "\"M-UE 4711\",\"Transporter (Firma)\",2016/02\r\n"
                   "\"K-LM 77\",Kleinwagen,2015/03\r\n"
                   "\"HH-A 1\",\"Wohnmobil K\xF6nig\",2014/12\r\n");
    file.close();

    // "TÜV ist fällig !" is answered as the user would, with OK.
    QTimer notice;
    QObject::connect(&notice, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    notice.start(10);

    wagenuhr::TForm1 form(folder, {2015, 7}, "");
    form.show();
    if (view == QLatin1String("export")) {
        // The dialog opens in the home folder, which holds what a user's
        // might: a folder and an earlier export.
        QDir(home.path()).mkdir(QStringLiteral("Dokumente"));
        QFile earlier(home.filePath(QStringLiteral("Fahrzeuge.csv")));
        if (!earlier.open(QIODevice::WriteOnly))
            return 1;
        earlier.close();
        // Drawn once it is laid out, then closed as with "Abbrechen".
        bool saved = false;
        QTimer dialogShot;
        QObject::connect(&dialogShot, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            dialogShot.stop();
            saved = dialog->grab().save(QString::fromLocal8Bit(argv[1]));
            dialog->reject();
        });
        dialogShot.start(100);
        form.PopupTabelleExportClick(form.PopupTabelleExport);
        return saved ? 0 : 1;
    }
    if (view == QLatin1String("info"))
        form.Image1Click(form.Image1);
    else if (view == QLatin1String("entry"))
        form.BitBtn2Click(form.BitBtn2);
    else if (view == QLatin1String("fristen-eingabe")) {
        // The bus, with a date in each of the three further kinds.
        form.StringGrid1->SetRow(5);
        form.BitBtn2Click(form.BitBtn2);
    }
    QApplication::processEvents();
    QPixmap picture = form.grab();
    if (view == QLatin1String("menu")) {
        // The menu is a window of its own: drawn into the picture where it
        // opens over the grid, the picture grown to hold it whole.
        form.StringGrid1->SetRow(4);
        const QRect row = form.StringGrid1->visualRect(form.StringGrid1->model()->index(3, 0));
        const QPoint at = form.StringGrid1->viewport()->mapToGlobal(row.center());
        form.PopupMenu1->popup(at);
        QApplication::processEvents();
        const QPixmap window = form.grab();
        const QPixmap menu = form.PopupMenu1->grab();
        const QPoint menuAt = form.mapFromGlobal(form.PopupMenu1->pos());
        const QRect whole = QRect(QPoint(0, 0), window.size()).united(QRect(menuAt, menu.size()));
        picture = QPixmap(whole.size());
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, window);
        painter.drawPixmap(menuAt, menu);
    }
    return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
