// The floor of the login start: a program that loads the libraries the
// program is built on (Qt 6 Widgets, ICU, libical) and returns at once.
// bench/startup.sh times `FRISTWART auto` against it.
#include <QApplication>

#include <libical/ical.h>
#include <unicode/ucol.h>
#include <unicode/uversion.h>

int main()
{
    // One function of each library, named so that the linker keeps the
    // library for the loader to map; none of them is called.
    const void* const volatile used[] = {
        reinterpret_cast<const void*>(&QApplication::exec),
        reinterpret_cast<const void*>(&ucol_open),
        reinterpret_cast<const void*>(&u_getVersion),
        reinterpret_cast<const void*>(&icaltime_today),
    };
    return used[0] ? 0 : 1;
}
