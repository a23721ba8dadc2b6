// The 64-bit FNV-1a hash against the published values of its authors' test
// suite, and the parts kept apart by a NUL.
#include "platform/hash.h"

#include <gtest/gtest.h>

namespace wagenuhr {
namespace {

struct HashCase {
    const char* name;
    std::string_view bytes;
    std::string hex;
};

class Fnv1a : public testing::TestWithParam<HashCase> {};

TEST_P(Fnv1a, GivesThePublishedValue)
{
    const Fnv1a64 hash = Fnv1a64().Add(GetParam().bytes);
    EXPECT_EQ(hash.Hex(), GetParam().hex);
    EXPECT_EQ(hash.Value(), std::stoull(GetParam().hex, nullptr, 16));
}

INSTANTIATE_TEST_SUITE_P(Texts, Fnv1a,
                         testing::Values(HashCase{"Empty", "", "cbf29ce484222325"},
                                         HashCase{"a", "a", "af63dc4c8601ec8c"},
                                         HashCase{"foobar", "foobar", "85944171f73967e8"}),
                         [](const testing::TestParamInfo<HashCase>& p) { return std::string(p.param.name); });

TEST(Fnv1a, ANulIsAByteOfItsOwn)
{
    EXPECT_EQ(Fnv1a64().Add("a").AddNul().Hex(), Fnv1a64().Add(std::string_view("a\0", 2)).Hex());
    EXPECT_NE(Fnv1a64().Add("a").AddNul().Add("b1").Hex(), Fnv1a64().Add("ab").AddNul().Add("1").Hex());
}

}  // namespace
}  // namespace wagenuhr
