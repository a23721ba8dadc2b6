// wagenuhr_table_cli: the table import and export from the command line.
//
//   wagenuhr_table_cli cells FILE       prints the cells of a workbook's first
//                                       sheet, one row a line, "|" between
//   wagenuhr_table_cli import FILE      imports FILE into a register of its
//                                       header alone, as the window does up to
//                                       its question, and prints the question's
//                                       figures and the rows
//   wagenuhr_table_cli csv N FILE       writes the CSV export of a generated
//                                       register of N vehicles
//   wagenuhr_table_cli xlsx N FILE      writes its .xlsx export, as "Als
//                                       Tabelle exportieren …" does
//
// Errors are printed as the window shows them.

#include "register_gen.h"

#include "platform/integer.h"
#include "platform/cp1252.h"
#include "register/csv_export.h"
#include "register/csv_import.h"
#include "register/workbook_import.h"
#include "register/xlsx_export.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

int Usage()
{
    std::fputs("Aufruf: wagenuhr_table_cli cells DATEI\n"
               "        wagenuhr_table_cli import DATEI [rows]\n"
               "        wagenuhr_table_cli csv N DATEI\n"
               "        wagenuhr_table_cli xlsx N DATEI\n",
               stderr);
    return 2;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Cells(const std::string& path)
{
    const wagenuhr::TableCells cells = wagenuhr::ReadWorkbook(ReadFile(path), path);
    for (std::size_t r = 0; r < cells.rows.size(); ++r) {
        std::printf("%lld:", static_cast<long long>(cells.lines[r]));
        for (const std::string& cell : cells.rows[r])
            std::printf("|%s", cell.c_str());
        std::printf("\n");
    }
    return 0;
}

int Import(const std::string& path, bool rows)
{
    wagenuhr::VehicleTable table;
    table.SetRowCount(1);
    table.SetCell(0, 0, "Kennzeichen");
    table.SetCell(1, 0, "Fahrzeug");
    table.SetCell(2, 0, "T\xDCV/HU");
    const wagenuhr::TableImport import = wagenuhr::ImportTableFile(path, table);
    std::printf("%zu Fahrzeuge, %lld ausgelassen\n", import.rows.size(), static_cast<long long>(import.leftOut));
    if (!rows)
        return 0;
    for (const wagenuhr::ImportedRow& row : import.rows)
        std::printf("%s|%s|%s\n", wagenuhr::Cp1252ToUtf8(row[0]).c_str(), wagenuhr::Cp1252ToUtf8(row[1]).c_str(),
                    row[2].c_str());
    std::printf("%s\n", wagenuhr::ReasonLines(import).c_str());
    return 0;
}

std::int32_t Count(std::string_view text)
{
    const auto count = wagenuhr::TryStrToInt(text);
    return count && *count >= 0 && *count < INT32_MAX ? *count : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const std::string_view command = argc > 1 ? argv[1] : "";
        if (command == "cells" && argc == 3)
            return Cells(argv[2]);
        if (command == "import" && (argc == 3 || (argc == 4 && std::string_view(argv[3]) == "rows")))
            return Import(argv[2], argc == 4);
        if (command == "csv" && argc == 4 && Count(argv[2]) >= 0) {
            wagenuhr::ExportTable(wagenuhr::GenerateRegister(Count(argv[2])), argv[3]);
            return 0;
        }
        if (command == "xlsx" && argc == 4 && Count(argv[2]) >= 0) {
            const wagenuhr::VehicleTable table = wagenuhr::GenerateRegister(Count(argv[2]));
            const auto start = std::chrono::steady_clock::now();
            const wagenuhr::TableExport written = wagenuhr::ExportWorkbook(table, argv[3]);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::printf("%lld Fahrzeuge, Export %.3f s\n", static_cast<long long>(written.vehicles), took.count());
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
