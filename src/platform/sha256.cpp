/*
 * Computes SHA-256 digests piece by piece. Update gathers bytes into 64-byte blocks, keeps a
 * partial block in pending_, and hands whole blocks to Blocks. Blocks runs them through the
 * processor's SHA instructions when the processor has them, and otherwise through the portable
 * Block. Finish feeds the padding and the bit length through Update itself, so the last one or two
 * blocks take the same path, then writes the eight state words out big-endian. Of does all three
 * steps for a single message.
 */
#include "sha256.h"

#include <cstring>

// The SHA extensions of x86 processors hash a block in a few dozen cycles,
// some ten times faster than the portable rounds below; a register of
// 100,000 vehicles is hashed at every load and save. Building with
// WAGENUHR_SHA256_PORTABLE leaves them out, so that the tests can check the
// portable rounds on a machine that has them.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(WAGENUHR_SHA256_PORTABLE)
#define WAGENUHR_SHA256_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace wagenuhr {
namespace {

// The 64 round constants of SHA-256, one added to the message word of each round; the
// SHA-extension path reads them four at a time.
constexpr std::array<std::uint32_t, 64> K{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must lie in 1..31, since n = 0 would shift by 32; the callers use 2 to 25.
constexpr std::uint32_t Rotr(std::uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

#if WAGENUHR_SHA256_X86

bool HasShaExtensions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 1 reports SSSE3 (ECX bit 9) and SSE4.1 (ECX bit 19), and leaf 7 reports SHA (EBX bit
    // 29); all three are needed by the target attribute below.
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0)
        return false;
    const bool sha = (b & (1u << 29)) != 0;
    return ssse3 && sse41 && sha;
}

// Worked out once during static initialisation, so the processor is not queried for every block.
const bool UseShaExtensions = HasShaExtensions();

// The 64 rounds over `count` blocks with the SHA extensions. The state is
// kept as the instructions want it: A, B, E, F in one register and C, D, G,
// H in the other.
__attribute__((target("sha,sse4.1,ssse3"))) void BlocksWithShaExtensions(std::uint32_t* state,
                                                                         const std::uint8_t* data, std::size_t count)
{
    // A shuffle mask that turns each four message bytes into a big-endian word, as Block does with
    // shifts.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; count > 0; --count, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        // words[j % 4] holds message words 4j .. 4j+3.
        __m128i words[4];
#pragma GCC unroll 16
        // Sixteen steps of four rounds each make the 64 rounds; the first four steps load the
        // block, and the later ones derive the next four words from the previous sixteen.
        for (int j = 0; j < 16; ++j) {
            __m128i w;
            if (j < 4) {
                w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j)), byteSwap);
            } else {
                // msg1 adds the small-sigma-0 terms, alignr supplies the words seven back, and
                // msg2 adds the small-sigma-1 terms.
                const __m128i older = _mm_sha256msg1_epu32(words[j % 4], words[(j + 1) % 4]);
                const __m128i middle = _mm_alignr_epi8(words[(j + 3) % 4], words[(j + 2) % 4], 4);
                w = _mm_sha256msg2_epu32(_mm_add_epi32(older, middle), words[(j + 3) % 4]);
            }
            words[j % 4] = w;
            __m128i wk = _mm_add_epi32(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(K.data() + 4 * j)));
            // Each rnds2 does two rounds and returns the new A, B, E, F, while the old A, B, E, F
            // become C, D, G, H. Assigning to the two registers in turn swaps their roles, and
            // after both calls they again match their names. The shuffle moves the upper two words
            // of wk down for the second pair of rounds.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#endif

}  // namespace

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}
{
}

void Sha256::Blocks(const std::uint8_t* data, std::size_t count)
{
#if WAGENUHR_SHA256_X86
    if (UseShaExtensions) {
        BlocksWithShaExtensions(state_.data(), data, count);
        return;
    }
#endif
    // Reached without SHA extensions, or on builds that leave them out.
    for (; count > 0; --count, data += 64)
        Block(data);
}

void Sha256::Block(const std::uint8_t* block)
{
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 | static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | static_cast<std::uint32_t>(block[4 * i + 3]);
    }
    // Expands the 16 words of the block into the 64 words of the schedule.
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::Update(std::string_view bytes)
{
    length_ += bytes.size();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t size = bytes.size();
    // Fills an earlier partial block first. Example: with 60 bytes pending and 10 arriving, 4
    // complete the block and are hashed, 0 whole blocks follow, and the other 6 become pending.
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        if (pendingSize_ < pending_.size())
            return;
        Blocks(pending_.data(), 1);
        pendingSize_ = 0;
    }
    const std::size_t whole = size / 64;
    Blocks(data, whole);
    data += 64 * whole;
    size -= 64 * whole;
    // Fewer than 64 bytes remain here; zero is fine.
    std::memcpy(pending_.data(), data, size);
    pendingSize_ = size;
}

Sha256Digest Sha256::Finish()
{
    // Taken before the padding goes through Update, which adds to length_ again.
    const std::uint64_t bits = length_ * 8;
    static constexpr char Padding[64] = {'\x80'};
    // Leaves 56 bytes in the last block before the 8 length bytes. With 10 pending, 46 bytes give
    // 64 in all; with 60 pending, 60 bytes plus 8 give 128, two blocks. Padding is 0x80 followed
    // by zeros.
    const std::size_t padSize = pendingSize_ < 56 ? 56 - pendingSize_ : 120 - pendingSize_;
    Update(std::string_view(Padding, padSize));
    char lengthBytes[8];
    // The message length in bits, most significant byte first.
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<char>(bits >> (56 - 8 * i));
    Update(std::string_view(lengthBytes, 8));
    Sha256Digest digest{};
    for (std::size_t i = 0; i < 8; ++i) {
        for (std::size_t j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    }
    return digest;
}

Sha256Digest Sha256::Of(std::string_view bytes)
{
    Sha256 hash;
    hash.Update(bytes);
    return hash.Finish();
}

}  // namespace wagenuhr
