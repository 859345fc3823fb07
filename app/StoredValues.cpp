/*
 * Lists every stored value's name, type and default in one table and maps the typed load, save and
 * presence calls onto the string-keyed settings store; overloads on the value's type pick the
 * number or text call at compile time.
 */
#include "app/StoredValues.h"

#include "app/ConfigStore.h"

#include <iterator>

namespace {

template <StoredType Type>
constexpr StoredEntry Entry(const StoredValue<Type>& v) {
    return {v.name, Type, v.def};
}

constexpr StoredEntry kTable[] = {
    Entry(stored::kIntelligence), Entry(stored::kAutoRun),      Entry(stored::kStrength),
    Entry(stored::kWindowHiding), Entry(stored::kSleepHelper),  Entry(stored::kFatigueReminder),
    Entry(stored::kColour),       Entry(stored::kActiveTime),   Entry(stored::kFirstRun),
    Entry(stored::kReports),      Entry(stored::kUuid),
};

}  // namespace

const StoredEntry* StoredTable(size_t& count) {
    count = std::size(kTable);
    return kTable;
}

int32_t Load(const StoredNumber& value) { return LoadConfigValue(value.name, value.def); }
// Passes fallback to the store in place of the entry's own default.
int32_t Load(const StoredNumber& value, int32_t fallback) { return LoadConfigValue(value.name, fallback); }
void Save(const StoredNumber& value, int32_t number) { SaveConfigValue(value.name, number); }
bool Load(const StoredText& value, std::string& out) { return LoadConfigString(value.name, out); }
void Save(const StoredText& value, const std::string& text) { SaveConfigString(value.name, text); }

template <StoredType Type>
bool IsStored(const StoredValue<Type>& value) {
    return HasConfigValue(value.name);
}
// Explicit instantiations, since the template's body is only in this file.
template bool IsStored(const StoredNumber&);
template bool IsStored(const StoredText&);
