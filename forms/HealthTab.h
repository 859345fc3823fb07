#pragma once
// Shows the usage tracker's counters on the health page: the countdown,
// today's use, fatigued use, and the fatigue face on the page and on the
// health tab option.
struct CoreContext;

void RefreshHealthTab(const CoreContext& ctx);
