// The running game as the page can ask about it (see PageProbe.cpp).
#pragma once

#include "platform/Platform.h"
#include "platform/web/WebBackend.h"

namespace trainsim::app {

// From now on the page's questions are answered from `platform` and the page `backend` draws.
void ProbePage(Platform& platform, const web::WebBackend& backend);

}  // namespace trainsim::app
