#pragma once

#include <array>
#include <cstdint>

namespace uninstall {

// The remembered setup choices, one flag (0 or 1) per index: 0 to 13 the archive types, 20 to
// 25 the interface; 14 to 19 are unused.
struct SetupChoices {
    std::array<std::uint8_t, 26> flags{};

    std::uint8_t& operator[](int index) { return flags[std::size_t(index)]; }
    std::uint8_t operator[](int index) const { return flags[std::size_t(index)]; }
};

inline constexpr int archiveTypeCount = 14;
inline constexpr int desktopLinkChoice = 20;
inline constexpr int startMenuLinkChoice = 21;
inline constexpr int programGroupChoice = 22;
inline constexpr int shellIntegrationChoice = 23;
inline constexpr int cascadedMenuChoice = 24;
inline constexpr int menuIconsChoice = 25;
inline constexpr int firstInterfaceChoice = desktopLinkChoice;
inline constexpr int lastInterfaceChoice = menuIconsChoice;

inline constexpr int zipType = 1;
inline constexpr int kvrType = 0;

// The extensions of archive type i, ending with nullptr; the first one names its remembered
// choice.
const char* const* extensionsOf(int archiveType);

// The choices as remembered, with their defaults; JAR and ISO owned by another program start
// off.
SetupChoices readSetupChoices();
void rememberSetupChoices(const SetupChoices& choices);

// True when the extension's type in the classes root is the archiver's.
bool associatedWithArchiver(const char* extension);
// True for the file types the setup registers for the archiver.
bool isArchiverType(const char* type);

} // namespace uninstall
