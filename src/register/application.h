// Who the program is: its title, its application id, and whether it is the
// build of the Debian package.
#pragma once

namespace wagenuhr {

// The application's title: the application name, and the caption of the
// notice and the error box.
inline constexpr const char* ApplicationTitle = "Wagenuhr";

// The reverse-DNS id that names the menu entry, the icon and the autostart
// entry: "de.wagenuhr.Wagenuhr" (the build option WAGENUHR_APP_ID).
extern const char ApplicationId[];

// True in the build of the Debian package (the build option
// WAGENUHR_PACKAGED).
bool PackagedBuild();

}  // namespace wagenuhr
