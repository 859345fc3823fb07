#pragma once
// The one translation function of the program. Every text the user sees is
// written in Chinese, the source language, and is looked up in the catalog
// of the interface language (see CatalogChoice.h) where it is shown: the
// skin builder for texts and tooltips, the program for its own texts and
// formats. Without a catalog (a Chinese desktop) every text stays as it is.
#include <string>

// Marks a text for the catalog where it is defined (a table of texts); it
// is translated with Tr where it is used.
#define N_(text) text

namespace i18n {

class MoCatalog;

// The catalog of the interface language; null for the source language.
// Set once at start, before any thread that shows texts runs.
void UseCatalog(const MoCatalog* catalog);
const MoCatalog* CurrentCatalog();
// True without a catalog: the texts are the Chinese originals.
inline bool SourceLanguage() { return CurrentCatalog() == nullptr; }

// `msgid` in the interface language: its translation, else itself.
const char* Tr(const char* msgid);
// snprintf with the translated `format`. A translation whose conversions do
// not take the same arguments as the original's is not used.
std::string TrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace i18n
