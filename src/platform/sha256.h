// SHA-256 (FIPS 180-4), to tell whether a file's content is still the one
// the program read or wrote.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wagenuhr {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    // Adds bytes to the message.
    void Update(std::string_view bytes);
    // The digest of everything added; the object is spent afterwards.
    Sha256Digest Finish();

    // The digest of one whole message.
    static Sha256Digest Of(std::string_view bytes);

private:
    // Hashes `count` whole blocks of 64 bytes.
    void Blocks(const std::uint8_t* data, std::size_t count);
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace wagenuhr
