// Equality as scenarios mean it: numbers compare as floats when either side is one, so 1 equals
// 1.0 and a float field holding 0.4f equals 0.4.
#pragma once

#include "apps/automation/JsonText.h"

namespace trainsim::automation {

bool JsonEqual(const Json& a, const Json& b);

}  // namespace trainsim::automation
