#pragma once
// The arguments a printf format takes, one per conversion (and one per '*'
// width or precision), each as its length modifier and conversion letter:
// "%s min" -> {"s"}, "%.1f h, %*d" -> {"f", "*", "d"}. A translated format
// may reword everything around its conversions but must take the same
// arguments in the same order; %% takes none.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace i18n {

// Empty optional when the format is broken (a '%' without a conversion
// letter, or one printf does not know) or uses positional arguments ("%1$s").
std::optional<std::vector<std::string>> PrintfArguments(std::string_view format);
// True when both formats are sound and take the same arguments.
bool SameArguments(std::string_view format, std::string_view translation);

}  // namespace i18n
