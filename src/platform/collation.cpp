#include "collation.h"

#include "cp1252.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>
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

std::unique_ptr<Collator> Collator::Clone() const
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* copy = ucol_clone(collator_, &status);
    if (U_FAILURE(status) || copy == nullptr)
        throw std::runtime_error("ICU collator unavailable");
    return std::unique_ptr<Collator>(new Collator(copy));
}

int Collator::Compare(std::string_view a, std::string_view b) const
{
    const std::u16string ua = Cp1252ToUtf16(a);
    const std::u16string ub = Cp1252ToUtf16(b);
    return ucol_strcoll(collator_, ua.data(), static_cast<int32_t>(ua.size()), ub.data(),
                        static_cast<int32_t>(ub.size()));
}

int Collator::CompareUtf16(std::u16string_view a, std::u16string_view b) const
{
    return ucol_strcoll(collator_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                        static_cast<int32_t>(b.size()));
}

const std::vector<Collator::Weights>& Collator::PrimaryWeights() const
{
    std::call_once(primaryWeightsMade_, [this] {
        // From sort keys, not from collation elements: the first element
        // iterator of a collator costs ICU some 16 million instructions of
        // tables, a sort key of one character a few hundred.
        std::vector<Weights> table(256);
        std::uint8_t key[64];
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto unit = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
            const int32_t length = ucol_getSortKey(collator_, &unit, 1, key, static_cast<int32_t>(sizeof key));
            Weights& weights = table[byte];
            // The primary level ends at the level separator 01, or at the
            // key's closing zero.
            for (int32_t i = 0; i < std::min<int32_t>(length, sizeof key) && key[i] > 1 && weights.count < 8; ++i)
                weights.primary[weights.count++] = key[i];
        }
        primaryWeights_ = std::move(table);
    });
    return primaryWeights_;
}

namespace detail {

void AppendSortKeyWith(SortKeyFunction getSortKey, const UCollator* collator, std::u16string_view text,
                       std::string& out)
{
    const std::size_t start = out.size();
    std::size_t room = text.size() * 2 + 16;
    for (;;) {
        out.resize(start + room);
        const int32_t needed = getSortKey(collator, text.data(), static_cast<int32_t>(text.size()),
                                          reinterpret_cast<uint8_t*>(out.data() + start), static_cast<int32_t>(room));
        if (needed <= 0) {
            // No key: the closing zero byte alone, so that a comparison
            // stops here instead of running on into the next key.
            out.resize(start);
            out.push_back('\0');
            return;
        }
        if (needed <= static_cast<int32_t>(room)) {
            // The length counts the key's closing zero byte.
            out.resize(start + static_cast<std::size_t>(needed));
            return;
        }
        room = static_cast<std::size_t>(needed);
    }
}

}  // namespace detail

void Collator::AppendSortKey(std::string_view text, std::string& out) const
{
    detail::AppendSortKeyWith(&ucol_getSortKey, collator_, Cp1252ToUtf16(text), out);
}

}  // namespace wagenuhr
