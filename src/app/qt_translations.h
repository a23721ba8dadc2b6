// Qt's own texts in the user's language: the file and print dialogs, the
// buttons of message boxes, the names of keys ("Strg+P").
#pragma once

class QCoreApplication;

namespace wagenuhr {

// Loads Qt's translations for the locale (qtbase_<language>.qm from Qt's
// translations folder) and installs them on `application`, which keeps them.
// False where none are installed for the locale; Qt then speaks English.
bool InstallQtTranslations(QCoreApplication& application);

}  // namespace wagenuhr
