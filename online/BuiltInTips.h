#pragma once
// The eighteen tips shown until a download brings at least one.

inline constexpr int kBuiltInTipCount = 18;
extern const char16_t* const kBuiltInTips[kBuiltInTipCount];
