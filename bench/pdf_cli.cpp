// wagenuhr_pdf_cli: the register's pages as a PDF, from the command line.
//
//   wagenuhr_pdf_cli gen N PDF [faellig]     a generated register of N vehicles
//   wagenuhr_pdf_cli file DAT PDF [faellig]  the register in DAT, read and
//                                            sorted as the window reads it
//
// With "faellig" the PDF lists only the vehicles due this month and overdue,
// as "Fällige als PDF &speichern …" writes it; without it, every vehicle.
// The states are taken against today's month. Prints the pages, the vehicles
// and the seconds the PDF took (without making or reading the register).
// Needs a Qt platform for the fonts: QT_QPA_PLATFORM=offscreen will do.

#include "register_gen.h"

#include "app/register_pdf.h"

#include "platform/integer.h"
#include "register/register_start.h"

#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace {

int Usage()
{
    std::fputs("Aufruf: wagenuhr_pdf_cli gen N PDF [faellig]\n"
               "        wagenuhr_pdf_cli file DATEI PDF [faellig]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4 && !(argc == 5 && std::string_view(argv[4]) == "faellig"))
        return Usage();
    const std::string_view command = argv[1];
    const auto which = argc == 5 ? wagenuhr::PrintedVehicles::DueOrOverdue : wagenuhr::PrintedVehicles::All;
    try {
        wagenuhr::VehicleTable table;
        if (command == "gen") {
            const auto count = wagenuhr::TryStrToInt(argv[2]);
            if (!count || *count < 0 || *count == INT32_MAX)
                return Usage();
            table = wagenuhr::GenerateRegister(*count);
        } else if (command == "file") {
            wagenuhr::ReadRegisterForWindow(table, argv[2], nullptr);
        } else {
            return Usage();
        }
        QElapsedTimer timer;
        timer.start();
        const wagenuhr::RegisterPdf written =
            wagenuhr::SaveRegisterPdf(table, wagenuhr::LocalYearMonth(), QDate::currentDate(), argv[3], which);
        std::printf("%d Seiten, %d Fahrzeuge, %.3f s\n", written.pages, written.vehicles,
                    static_cast<double>(timer.nsecsElapsed()) / 1e9);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
