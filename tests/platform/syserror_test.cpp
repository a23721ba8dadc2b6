// The system's error texts in the user's language.
#include "platform/syserror.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "../support/param_names.h"
#include "../support/scoped_env.h"

namespace wagenuhr {
namespace {

// Sets LC_ALL for one test and restores it afterwards.
struct LocaleEnv : test::ScopedEnv {
    // LC_ALL takes precedence over LANG and every other LC_ variable, so setting it alone decides
    // the language of the messages.
    explicit LocaleEnv(const char* value) : ScopedEnv("LC_ALL", value) {}
};

bool HaveGermanLocale()
{
    // Only asks whether the C library can load the German locale; the locale is freed at once,
    // since only the answer is needed.
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr))
        return false;
    freelocale(german);
    return true;
}

struct MessageCase {
    int errnum;
    const char* english;
    const char* german;
};

class SysErrorText : public testing::TestWithParam<MessageCase> {};

TEST_P(SysErrorText, InTheUsersLanguageWithoutTrailingStop)
{
    {
        // The inner block ends before the German locale is set, because LocaleEnv restores LC_ALL
        // when it goes out of scope.
        LocaleEnv c("C");
        EXPECT_EQ(SysErrorMessage(GetParam().errnum), GetParam().english);
    }
    // The English check above still runs on systems without the German locale; only the German
    // half is skipped.
    if (!HaveGermanLocale())
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    LocaleEnv de("de_DE.UTF-8");
    EXPECT_EQ(SysErrorMessage(GetParam().errnum), GetParam().german);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SysErrorText,
    testing::Values(MessageCase{ENOENT, "No such file or directory", "Datei oder Verzeichnis nicht gefunden"},
                    MessageCase{EACCES, "Permission denied", "Keine Berechtigung"},
                    MessageCase{EISDIR, "Is a directory", "Ist ein Verzeichnis"},
                    MessageCase{ENOSPC, "No space left on device", "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"}),
    [](const testing::TestParamInfo<MessageCase>& p) { return std::string(strerrorname_np(p.param.errnum)); });

TEST(SysErrorText, NeverEndsInBlankOrStop)
{
    // Every number from 0 to 139 is checked, so each must give a nonempty text.
    for (int errnum = 0; errnum < 140; ++errnum) {
        const std::string text = SysErrorMessage(errnum);
        ASSERT_FALSE(text.empty()) << errnum;
        EXPECT_NE(text.back(), '.') << errnum;
        // The cast to unsigned makes a last byte above 0x7F, as in UTF-8 text, compare as greater
        // than a blank rather than as negative.
        EXPECT_GT(static_cast<unsigned char>(text.back()), ' ') << errnum;
    }
}

}  // namespace
}  // namespace wagenuhr
