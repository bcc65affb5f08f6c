#pragma once

namespace uninstall {

// Takes the extension over for the archiver, backing up its previous owner under
// "Setup\" + ext of the utility's own key, or gives it back from that backup.
void associateExtension(const char* ext, bool on, bool shellIntegration, bool isZip, bool isKvr);

} // namespace uninstall
