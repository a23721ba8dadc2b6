// wagenuhr_table_cli: the table import and export from the command line.
//
//   wagenuhr_table_cli cells FILE       prints the cells of a workbook's first
//                                       sheet, one row a line, "|" between
//   wagenuhr_table_cli csv N FILE       writes the CSV export of a generated
//                                       register of N vehicles
//
// Errors are printed as the window shows them.

#include "register_gen.h"

#include "platform/integer.h"
#include "register/csv_export.h"
#include "register/workbook_import.h"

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
               "        wagenuhr_table_cli csv N DATEI\n",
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
        if (command == "csv" && argc == 4 && Count(argv[2]) >= 0) {
            wagenuhr::ExportTable(wagenuhr::GenerateRegister(Count(argv[2])), argv[3]);
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
