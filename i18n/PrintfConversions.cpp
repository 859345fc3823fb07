/*
 * Scans a printf format left to right, one conversion at a time, collecting what each one takes as
 * an argument. SameArguments runs that scan on an original and on its translation and compares the
 * two lists.
 */
#include "i18n/PrintfConversions.h"

namespace i18n {

std::optional<std::vector<std::string>> PrintfArguments(std::string_view format) {
    constexpr std::string_view kFlags = "-+ #0'";
    constexpr std::string_view kLengths = "hlLqjzt";
    constexpr std::string_view kLetters = "diouxXeEfFgGaAcspn";
    std::vector<std::string> args;
    size_t i = 0;
    while (i < format.size()) {
        if (format[i++] != '%') continue;
        // A '%' right after a '%' is the literal %%: both are skipped and nothing is collected.
        if (i < format.size() && format[i] == '%') {
            ++i;
            continue;
        }
        while (i < format.size() && kFlags.find(format[i]) != std::string_view::npos) ++i;
        auto number = [&] {
            if (i < format.size() && format[i] == '*') {
                args.push_back("*");
                ++i;
                return;
            }
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        };
        number();
        // Digits followed by '$' are a position, as in "%1$s", and the whole format is refused.
        if (i < format.size() && format[i] == '$') return std::nullopt;
        if (i < format.size() && format[i] == '.') {
            ++i;
            number();
        }
        std::string arg;
        while (i < format.size() && kLengths.find(format[i]) != std::string_view::npos) arg += format[i++];
        // A '%' at the very end of the text, or one followed by a letter outside kLetters, makes
        // the whole format broken.
        if (i >= format.size() || kLetters.find(format[i]) == std::string_view::npos) return std::nullopt;
        arg += format[i++];
        args.push_back(std::move(arg));
    }
    return args;
}

bool SameArguments(std::string_view format, std::string_view translation) {
    const auto a = PrintfArguments(format);
    const auto b = PrintfArguments(translation);
    // Both lists must exist, so two broken formats never count as the same.
    return a && b && *a == *b;
}

}  // namespace i18n
