// Game data that loads field by field but cannot work as a whole: a rewarded-video button that
// names no reward, levels that pay nothing, trains without a price or a model.
#pragma once

#include <vector>

#include "platform/runtime/DataError.h"

namespace trainsim {

class Assets;

// Every such problem in the loaded templates and scenes, each naming its file and JSON path.
std::vector<DataError> CheckGameData(const Assets& assets);

}  // namespace trainsim
