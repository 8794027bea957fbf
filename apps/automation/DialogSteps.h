// The scenario step that answers the open native dialog: {"dialog": "Ok"}, {"dialog": "dismiss"}.
#pragma once

namespace trainsim::automation {

class Registry;

void RegisterDialogSteps(Registry& registry);

}  // namespace trainsim::automation
