// The archive, the XML reader and the rows of a sheet, shared by the workbook readers.
#include "workbook_parts.h"

#include "csv_import.h"
#include "workbook_import.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

namespace wagenuhr {

namespace {

std::string Quoted(std::string_view utf8)
{
    return "\xE2\x80\x9E" + std::string(utf8) + "\xE2\x80\x9C";
}

[[noreturn]] void Damaged(std::string_view name, std::string_view part)
{
    RefuseWorkbook(name, "ist beschädigt: " + Quoted(part) + " kann nicht gelesen werden.");
}

// An entry open for reading; libzip's zip_fclose does not take a null.
struct ZipFile {
    zip_file_t* file;
    ~ZipFile()
    {
        if (file != nullptr)
            zip_fclose(file);
    }
};

// The local name of an expat name: namespace URI, a blank, local name.
std::string_view LocalName(const char* name)
{
    // Expat gives a name outside any namespace without the blank, so a name with no blank is
    // returned whole.
    const std::string_view full(name);
    const std::size_t blank = full.rfind(' ');
    return blank == std::string_view::npos ? full : full.substr(blank + 1);
}

// Hands expat's calls to an XmlHandler. An exception may not cross expat's
// C frames: it is kept, the parse stopped, and it is thrown once expat has
// returned.
struct XmlRun {
    XML_Parser parser;
    XmlHandler& handler;
    std::exception_ptr error;
    bool doctype = false;

    template <typename Call>
    void Guarded(Call&& call)
    {
        // Once an exception is kept or a doctype is seen, every further callback is skipped. The
        // handler therefore sees nothing after the point where the parse was stopped.
        if (error || doctype)
            return;
        try {
            call();
        } catch (...) {
            error = std::current_exception();
            // With XML_FALSE the stop is final: the parse cannot resume, and XML_Parse returns an
            // error, which ReadXmlPart turns into the kept exception.
            XML_StopParser(parser, XML_FALSE);
        }
    }

    static void OnStart(void* data, const char* name, const char** attributes)
    {
        auto* run = static_cast<XmlRun*>(data);
        run->Guarded([&] { run->handler.Start(LocalName(name), attributes); });
    }
    static void OnEnd(void* data, const char* name)
    {
        auto* run = static_cast<XmlRun*>(data);
        run->Guarded([&] { run->handler.End(LocalName(name)); });
    }
    static void OnText(void* data, const char* text, int length)
    {
        auto* run = static_cast<XmlRun*>(data);
        run->Guarded([&] { run->handler.Text(std::string_view(text, static_cast<std::size_t>(length))); });
    }
    static void OnDoctype(void* data, const char*, const char*, const char*, int)
    {
        auto* run = static_cast<XmlRun*>(data);
        // The parse stops with no exception kept, so ReadXmlPart refuses the part as invalid XML.
        run->doctype = true;
        XML_StopParser(run->parser, XML_FALSE);
    }
};

struct Parser {
    XML_Parser parser;
    ~Parser() { XML_ParserFree(parser); }
};

}  // namespace

void RefuseWorkbook(std::string_view name, const std::string& what)
{
    throw ETableImportError("Die Datei " + Quoted(name) + " " + what);
}

WorkbookZip::WorkbookZip(std::string_view bytes, std::string_view name) : name_(name)
{
    zip_error_t error;
    zip_error_init(&error);
    // With a free flag of 0, libzip never frees `bytes`, which is why they must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        // Without libzip's stricter checks of the headers, which refuse
        // archives that spreadsheets open; the sizes that matter are
        // checked as each entry is read.
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // libzip takes the source over only when the open succeeds; after a failed open it is
        // still the caller's to free.
        if (archive_ == nullptr)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    if (archive_ == nullptr)
        RefuseWorkbook(name_, "ist beschädigt oder keine Arbeitsmappe (kein lesbares Zip-Archiv).");
}

WorkbookZip::~WorkbookZip()
{
    zip_discard(archive_);
}

bool WorkbookZip::Has(const std::string& entry) const
{
    return zip_name_locate(archive_, entry.c_str(), ZIP_FL_NOCASE) >= 0;
}

void WorkbookZip::Read(const std::string& entry, const std::function<void(std::string_view)>& piece,
                       std::int64_t maxBytes)
{
    const zip_int64_t index = zip_name_locate(archive_, entry.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        RefuseWorkbook(name_, "ist beschädigt: Der Teil " + Quoted(entry) + " fehlt.");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        Damaged(name_, entry);
    // The bound covers all parts read from this archive together. Once earlier parts have used
    // most of kMaxWorkbookPartBytes, a later part whose stated size exceeds the rest is refused
    // before any byte is inflated.
    const std::int64_t left = kMaxWorkbookPartBytes - partBytes_;
    if (stat.size > static_cast<zip_uint64_t>(left))
        RefuseWorkbook(name_, "wird nicht eingelesen: Ihr Teil " + Quoted(entry) + " wäre entpackt größer als " +
                                  std::to_string(kMaxWorkbookPartBytes >> 20) + " MiB.");
    const auto size = static_cast<std::int64_t>(stat.size);
    // The caller's own limit is checked only after the shared bound, and going past it is reported
    // as damage, not as an oversized part.
    if (size > maxBytes)
        Damaged(name_, entry);
    ZipFile file{zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0)};
    if (file.file == nullptr)
        Damaged(name_, entry);
    std::int64_t got = 0;
    char buffer[1 << 16];
    while (true) {
        // One byte beyond the stated size tells a part that inflates to more.
        const std::int64_t want = std::min<std::int64_t>(sizeof buffer, size - got + 1);
        const zip_int64_t n = zip_fread(file.file, buffer, static_cast<zip_uint64_t>(want));
        if (n < 0)
            Damaged(name_, entry);
        // A read of 0 bytes ends the entry; an entry shorter than its stated size then fails the
        // check below.
        if (n == 0)
            break;
        got += n;
        // For a stated size of 100, the first read asks for 101 bytes; getting all 101 means the
        // data runs past the directory's size.
        if (got > size)
            Damaged(name_, entry);
        piece(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    if (got != size)
        Damaged(name_, entry);
    partBytes_ += size;
}

std::string WorkbookZip::ReadAll(const std::string& entry, std::int64_t maxBytes)
{
    std::string bytes;
    Read(entry, [&](std::string_view piece) { bytes.append(piece); }, maxBytes);
    return bytes;
}

void AppendCellText(std::string& text, std::string_view piece, std::string_view name)
{
    // The bound is checked before appending, so the text never grows past it. A piece that reaches
    // it exactly is still taken.
    if (text.size() + piece.size() > kMaxImportRecordBytes)
        RefuseWorkbook(name, "hat einen Eintrag von mehr als " + std::to_string(kMaxImportRecordBytes >> 10) + " KiB.");
    text += piece;
}

std::string_view Attribute(const char** attributes, std::string_view name)
{
    // Expat's array holds names and values in turn and ends with a null name. The first match by
    // local name wins. A missing attribute and an empty one both give an empty view.
    for (const char** a = attributes; a[0] != nullptr; a += 2) {
        if (LocalName(a[0]) == name)
            return a[1];
    }
    return {};
}

std::int64_t AttributeNumber(std::string_view text, std::int64_t fallback, std::int64_t max)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A positive number too large for int64 saturates at `max`, while a negative one falls to
    // `fallback`. "99999999999999999999" gives max, "-3" and "12x" give fallback, and "50" with
    // max 40 gives 40.
    if (error == std::errc::result_out_of_range && !text.empty() && text.front() != '-')
        return max;
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return fallback;
    return std::min(value, max);
}

void ReadXmlPart(WorkbookZip& zip, const std::string& entry, XmlHandler& handler)
{
    Parser parser{XML_ParserCreateNS(nullptr, ' ')};
    if (parser.parser == nullptr)
        throw std::bad_alloc();
    XmlRun run{parser.parser, handler, nullptr};
    XML_SetUserData(parser.parser, &run);
    XML_SetElementHandler(parser.parser, &XmlRun::OnStart, &XmlRun::OnEnd);
    XML_SetCharacterDataHandler(parser.parser, &XmlRun::OnText);
    XML_SetStartDoctypeDeclHandler(parser.parser, &XmlRun::OnDoctype);
    const auto parse = [&](const char* bytes, std::size_t size, bool last) {
        if (XML_Parse(parser.parser, bytes, static_cast<int>(size), last ? 1 : 0) == XML_STATUS_OK)
            return;
        // After a handler exception, the failed parse rethrows that exception. Only a failure with
        // nothing kept, a stopped doctype among them, is reported as bad XML at expat's current
        // line.
        if (run.error)
            std::rethrow_exception(run.error);
        RefuseWorkbook(zip.Name(), "ist beschädigt: " + Quoted(entry) + " ist kein gültiges XML (Zeile " +
                                       std::to_string(XML_GetCurrentLineNumber(parser.parser)) + ").");
    };
    zip.Read(entry, [&](std::string_view piece) { parse(piece.data(), piece.size(), false); });
    // An empty final call tells expat the document has ended, so an element left unclosed is
    // caught as invalid XML.
    parse(nullptr, 0, true);
    if (run.error)
        std::rethrow_exception(run.error);
}

void TextBudget::Charge(std::size_t bytes)
{
    // Every held string costs its bytes plus sizeof(std::string), so even empty strings and
    // elements charged with 0 bytes count toward the bound.
    held_ += static_cast<std::int64_t>(sizeof(std::string) + bytes);
    if (held_ > kMaxWorkbookTextBytes)
        RefuseWorkbook(name_, "enthält mehr als " + std::to_string(kMaxWorkbookTextBytes >> 20) +
                                  " MiB Text und wird nicht eingelesen.");
}

void SheetRows::StartRow(std::int64_t number)
{
    // Rows may skip numbers but never go back: after row 5, a row marked 3 becomes row 6.
    number_ = std::max(number, next_);
    column_ = 0;
    rowBytes_ = 0;
    row_.clear();
}

void SheetRows::MoveToColumn(std::int64_t column)
{
    // Columns only move forward; a cell placed left of one already passed lands at the current
    // column.
    column_ = std::max(column, column_);
}

void SheetRows::Hold(std::size_t bytes)
{
    // Each cell counts one byte more than its text, so ten cells of five bytes take 60 of the
    // row's bound.
    rowBytes_ += static_cast<std::int64_t>(bytes) + 1;
    if (rowBytes_ > static_cast<std::int64_t>(kMaxImportRecordBytes))
        RefuseWorkbook(name_, "hat in Zeile " + std::to_string(number_) + " einen Eintrag von mehr als " +
                                  std::to_string(kMaxImportRecordBytes >> 10) + " KiB.");
    budget_.Charge(bytes);
}

void SheetRows::AddCell(std::string text, std::int64_t repeat)
{
    if (repeat <= 0)
        return;
    if (!text.empty()) {
        // The empty cells before it take their places now; each counts
        // against the row's bound before it is held.
        while (static_cast<std::int64_t>(row_.size()) < column_) {
            Hold(0);
            row_.emplace_back();
        }
        // For text "ab" at column 3 of an empty row, repeated twice, the row holds five cells, and
        // its bound takes 3 + 2×3 = 9 bytes.
        for (std::int64_t i = 0; i < repeat; ++i) {
            Hold(text.size());
            row_.push_back(text);
        }
    }
    // An empty cell only advances the column. The sum saturates at the int64 maximum instead of
    // overflowing on a huge repeat.
    column_ = repeat > std::numeric_limits<std::int64_t>::max() - column_ ? std::numeric_limits<std::int64_t>::max()
                                                                         : column_ + repeat;
}

void SheetRows::EndRow(std::int64_t repeat)
{
    repeat = std::max<std::int64_t>(repeat, 1);
    if (!row_.empty()) {
        for (std::int64_t i = 0; i < repeat; ++i) {
            // The row limit is checked for each copy, so a row repeated past kMaxWorkbookRows is
            // refused instead of being spelled out.
            if (static_cast<std::int64_t>(cells_.rows.size()) >= kMaxWorkbookRows)
                RefuseWorkbook(name_, "hat mehr als " + std::to_string(kMaxWorkbookRows) + " Zeilen.");
            // The first copy's cells were charged as they were held, and each further copy charges
            // them again. Every copy also charges the vector itself.
            if (i > 0) {
                for (const std::string& cell : row_)
                    budget_.Charge(cell.size());
            }
            budget_.Charge(sizeof(row_));
            cells_.rows.push_back(i + 1 < repeat ? row_ : std::move(row_));
            cells_.lines.push_back(number_ + i);
        }
    }
    row_.clear();
    // An empty row adds nothing but still advances the next number, so the rows after it keep
    // their numbers. next_ saturates like the column.
    next_ = repeat > std::numeric_limits<std::int64_t>::max() - number_ ? std::numeric_limits<std::int64_t>::max()
                                                                       : number_ + repeat;
    number_ = next_;
}

}  // namespace wagenuhr
