// The user's locale collation, by ICU.
#include "collation.h"

#include "cp1252.h"

#include <cstdlib>
#include <stdexcept>
#include <unicode/ucol.h>
#include <unicode/uiter.h>

namespace wagenuhr {
namespace {

const char* NonEmptyEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value counts as unset, so an empty LC_ALL falls through to LC_COLLATE.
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
    // "C.UTF-8" is cut to "C" and so also gives the root collation.
    if (name == "C" || name == "POSIX")
        return "";
    return name;
}

Collator::Collator() : Collator(UserCollationLocale()) {}

Collator::Collator(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale.c_str(), &status);
    // A locale ICU cannot open falls back to the root collation. A mere fallback warning is no
    // U_FAILURE and keeps the opened collator.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);
    }
    // After this throw, collator_ is never null, which the destructor and both comparisons rely
    // on.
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
    // Converted anew on each call; each byte gives exactly one UTF-16 unit.
    const std::u16string ua = Cp1252ToUtf16(a);
    const std::u16string ub = Cp1252ToUtf16(b);
    return ucol_strcoll(collator_, ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                        static_cast<int32_t>(ub.size()));
}

Collator::AbbreviatedKey Collator::Abbreviate(std::string_view text) const
{
    const std::u16string units = Cp1252ToUtf16(text);
    UCharIterator iterator;
    uiter_setString(&iterator, units.data(), static_cast<int32_t>(units.size()));
    // A zeroed state makes ucol_nextSortKeyPart start at the key's beginning; one call fills at
    // most 16 bytes.
    uint32_t state[2] = {0, 0};
    UErrorCode status = U_ZERO_ERROR;
    // Zero-initialised, so a key shorter than 16 bytes keeps zeros after its end.
    AbbreviatedKey key{};
    ucol_nextSortKeyPart(collator_, &iterator, state, key.data(), static_cast<int32_t>(key.size()), &status);
    if (U_FAILURE(status))
        key.fill(0);
    return key;
}

}  // namespace wagenuhr
