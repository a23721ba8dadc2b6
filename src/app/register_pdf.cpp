// The register's pages written as a PDF file by QPdfWriter.
#include "register_pdf.h"

#include "platform/errors.h"
#include "platform/safe_save.h"

#include <QIODevice>
#include <QPdfWriter>

#include <cerrno>
#include <exception>
#include <string_view>

namespace wagenuhr {

namespace {

// Hands what the PDF writer writes on to the safe save. The writer does not
// expect errors from below: the first one is kept and every write after it
// is refused, and Rethrow raises it once the writer is done.
class SaveDevice : public QIODevice {
public:
    explicit SaveDevice(FileReplacement& out) : out_(out) {}

    void Rethrow() const
    {
        if (error_)
            std::rethrow_exception(error_);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (error_)
            return -1;
        try {
            out_.Write(std::string_view(data, static_cast<std::size_t>(size)));
        } catch (...) {
            error_ = std::current_exception();
            return -1;
        }
        return size;
    }

private:
    FileReplacement& out_;
    std::exception_ptr error_;
};

}  // namespace

RegisterPdf SaveRegisterPdf(const VehicleTable& table, YearMonth today, QDate printedOn, const std::string& path,
                            PrintedVehicles which)
{
    FileReplacement out(path);
    SaveDevice device(out);
    device.open(QIODevice::WriteOnly);
    RegisterPdf written;
    {
        QPdfWriter pdf(&device);
        const RegisterPages pages(table, today, printedOn, which);
        pdf.setPageLayout(pages.PageLayout());
        pdf.setTitle(pages.Title());
        pdf.setCreator(RegisterPagesTitle());
        written.pages = pages.Paint(pdf);
        written.vehicles = pages.Vehicles();
    }
    device.Rethrow();
    if (written.pages == 0)
        throw EFCreateError::CannotCreate(path, EIO);
    out.Commit();
    return written;
}

}  // namespace wagenuhr
