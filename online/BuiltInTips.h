#pragma once
// The eighteen tips shown until a download brings at least one, in the
// source language (UTF-8; translated where a tip is chosen).

inline constexpr int kBuiltInTipCount = 18;
extern const char* const kBuiltInTips[kBuiltInTipCount];
