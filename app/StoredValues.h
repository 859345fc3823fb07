#pragma once
// Every value Tavolen keeps in its settings, in one table: the name it has in
// the settings file, its type and the value a missing or unreadable entry
// reads as. Callers name a value by its entry here, never by a string.
#include <cstdint>
#include <string>

enum class StoredType { Dword, Text };

template <StoredType Type>
struct StoredValue {
    const char* name;
    int32_t def;  // a number's default; a text's default is empty
};
using StoredNumber = StoredValue<StoredType::Dword>;
using StoredText = StoredValue<StoredType::Text>;

namespace stored {
// Intelligent mode was chosen (1) or manual mode (0).
inline constexpr StoredNumber kIntelligence{"Intelligence", 0};
// Start with the desktop session.
inline constexpr StoredNumber kAutoRun{"AutoRun", 0};
// The manual strength, 0-100 (0: protection paused).
inline constexpr StoredNumber kStrength{"pos", 0};
// The tool window is hidden (1).
inline constexpr StoredNumber kWindowHiding{"WindowHiding", 0};
// The night sleep aid is on.
inline constexpr StoredNumber kSleepHelper{"sleephelper", 0};
// The fatigue reminder is on.
inline constexpr StoredNumber kFatigueReminder{"pilaotixing", 0};
// The colour table, 1-5.
inline constexpr StoredNumber kColour{"hycolor", 1};
// Seconds of use reported on the last daily report.
inline constexpr StoredNumber kActiveTime{"ActiveTime", 0};
// Present once the install report went out.
inline constexpr StoredNumber kFirstRun{"FirstRun", 0};
// Anonymous statistics are sent (1) or not (0).
inline constexpr StoredNumber kReports{"reports", 1};
// This installation's identity for the statistics server.
inline constexpr StoredText kUuid{"uuid", 0};
}  // namespace stored

// Every entry of the table, for checks that go over all of them.
struct StoredEntry {
    const char* name;
    StoredType type;
    int32_t def;
};
const StoredEntry* StoredTable(size_t& count);

// The stored number, or the entry's default.
int32_t Load(const StoredNumber& value);
// The stored number, or `fallback` where this caller's default is a live
// value (the strength in use, the colour shown).
int32_t Load(const StoredNumber& value, int32_t fallback);
void Save(const StoredNumber& value, int32_t number);
// The stored text; false (and `out` untouched) when there is none.
bool Load(const StoredText& value, std::string& out);
void Save(const StoredText& value, const std::string& text);
// The entry is present, whatever it holds.
template <StoredType Type>
bool IsStored(const StoredValue<Type>& value);
