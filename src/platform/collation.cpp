#include "collation.h"

#include "cp1252.h"

#include <cstdlib>
#include <stdexcept>
#include <unicode/ucol.h>

namespace wagenuhr {
namespace {

const char* NonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string UserCollationLocale()
{
    const char* value = NonEmptyEnv("LC_ALL");
    if (value == nullptr)
        value = NonEmptyEnv("LC_COLLATE");
    if (value == nullptr)
        value = NonEmptyEnv("LANG");
    if (value == nullptr)
        return "";
    std::string name(value);
    // "de_DE.UTF-8@euro": the codeset and modifier do not change the order.
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return "";
    return name;
}

Collator::Collator() : Collator(UserCollationLocale()) {}

Collator::Collator(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);
    }
    if (U_FAILURE(status) || collator_ == nullptr)
        throw std::runtime_error("ICU collator unavailable");
    ucol_setStrength(collator_, UCOL_SECONDARY);
}

Collator::~Collator()
{
    ucol_close(collator_);
}

int Collator::Compare(std::string_view a, std::string_view b) const
{
    const std::u16string ua = Cp1252ToUtf16(a);
    const std::u16string ub = Cp1252ToUtf16(b);
    return ucol_strcoll(collator_, ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                        static_cast<int32_t>(ub.size()));
}

void Collator::AppendSortKey(std::string_view text, std::string& out) const
{
    const std::u16string u = Cp1252ToUtf16(text);
    const std::size_t start = out.size();
    std::size_t room = u.size() * 2 + 16;
    for (;;) {
        out.resize(start + room);
        const int32_t needed =
            ucol_getSortKey(collator_, u.data(), static_cast<int32_t>(u.size()),
                            reinterpret_cast<uint8_t*>(out.data() + start), static_cast<int32_t>(room));
        if (needed <= static_cast<int32_t>(room)) {
            // The length counts the key's closing zero byte.
            out.resize(start + static_cast<std::size_t>(needed));
            return;
        }
        room = static_cast<std::size_t>(needed);
    }
}

}  // namespace wagenuhr
