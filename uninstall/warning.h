#pragma once

namespace uninstall {

// The message of the "warning" switch: the uninstall is complete and the utility itself is
// left to be deleted by hand.
void showWarning();

} // namespace uninstall
