#pragma once

namespace uninstall {

// Takes the extension over for the archiver, backing up its previous owner under
// "Setup\" + ext of the utility's own key, or gives it back from that backup. False when a
// type the archiver held could not be given back: its backup is missing (only the archiver's
// own type is then taken away) or the registry refused.
bool associateExtension(const char* ext, bool on, bool shellIntegration, bool isZip, bool isKvr);

// The same for ".rev", the KVR recovery volumes, which the setup always takes.
bool associateRecoveryVolumes(bool on);

} // namespace uninstall
