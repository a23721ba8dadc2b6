// The 64-bit FNV-1a hash: the same value for the same bytes in every build
// and on every machine, so it can name things kept in files and on the bus.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wagenuhr {

class Fnv1a64 {
public:
    Fnv1a64& Add(std::string_view bytes)
    {
        for (const char c : bytes)
            AddByte(static_cast<unsigned char>(c));
        return *this;
    }

    // A NUL after a part keeps the parts apart: "A" + "B1" is not "AB" + "1".
    Fnv1a64& AddNul()
    {
        AddByte(0);
        return *this;
    }

    std::uint64_t Value() const { return hash_; }

    // The hash as 16 lower-case hex digits.
    std::string Hex() const
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex(16, '0');
        std::uint64_t rest = hash_;
        for (auto digit = hex.rbegin(); digit != hex.rend(); ++digit, rest >>= 4)
            *digit = kDigits[rest & 0xF];
        return hex;
    }

private:
    void AddByte(unsigned char byte)
    {
        hash_ ^= byte;
        hash_ *= 0x100000001b3ULL;
    }

    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace wagenuhr
