// The operating system's text for an error code, in the user's language.
#include "syserror.h"

#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace wagenuhr {
namespace {

// Converts `text` from the locale's character set to UTF-8; returns it as it
// is when it already is UTF-8 or cannot be converted.
std::string ToUtf8(const std::string& text, const char* codeset)
{
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return text;
    iconv_t cd = iconv_open("UTF-8", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out(text.size() * 4, '\0');
    std::string in = text;
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1))
        return text;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string SysErrorMessage(int errnum)
{
    std::string text;
    locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (user != static_cast<locale_t>(nullptr)) {
        text = ToUtf8(strerror_l(errnum, user), nl_langinfo_l(CODESET, user));
        freelocale(user);
    } else {
        text = std::strerror(errnum);
    }
    while (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        if (last > ' ' && last != '.')
            break;
        text.pop_back();
    }
    return text;
}

}  // namespace wagenuhr
