#pragma once
// The interface language, chosen once at start from the locale (LC_ALL,
// LC_MESSAGES, LANG): a Chinese locale keeps the texts as they are written;
// any other installs the catalog linked into the program for it (po/<name>.po
// compiled), English when there is none of its own.
#include <string>

// Installs the catalog and returns its name ("en"); empty for Chinese, or
// when no catalog could be read (the texts stay Chinese then).
std::string SelectInterfaceLanguage();
