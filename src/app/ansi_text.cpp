// Register text between Windows-1252 and the window's Unicode.
#include "ansi_text.h"

#include "platform/cp1252.h"

#include <QList>

namespace wagenuhr {

namespace {

// Views the string's UTF-16 units in place for the code-page conversion.
std::u16string_view Utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString FromAnsi(std::string_view bytes)
{
    const std::u16string units = Cp1252ToUtf16(bytes);
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

std::string ToAnsi(const QString& text)
{
    // The whole-text conversion succeeds only when every character fits; otherwise each code point
    // is converted alone, so a character outside the BMP becomes one "?", not two.
    if (auto bytes = Utf16ToCp1252(Utf16Of(text)))
        return *std::move(bytes);
    std::string bytes;
    // Each byte comes from at least one UTF-16 unit, so this is enough.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const uint codePoint : text.toUcs4()) {
        const auto byte = UnicodeToCp1252(static_cast<char32_t>(codePoint));
        bytes += byte ? static_cast<char>(*byte) : '?';
    }
    return bytes;
}

bool FitsAnsi(const QString& text)
{
    return Utf16ToCp1252(Utf16Of(text)).has_value();
}

}  // namespace wagenuhr
