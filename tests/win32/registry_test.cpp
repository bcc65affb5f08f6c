/*
 * Tests reading string values from the program's key under HKEY_CURRENT_USER. A string written
 * through the services' registry must read back as written, while an absent value and a DWORD
 * value must both read as empty text. The fixture notes whether the key already existed.
 * Afterwards it deletes both test values, and the key as well if the test created it.
 */
#include "config/registry_settings.h"
#include "platform/registry.h"
#include "platform/win32/services.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace inspline {

namespace {

using namespace platform;

const char textName[] = "insplineTestText";
const char dwordName[] = "insplineTestDword";

// Values of the test's own names in the program's key, removed again afterwards, and the key
// too when the test created it.
class RegistryValues : public ::testing::Test {
protected:
    void SetUp() override {
        installServices(&backend);
        HKEY key;
        // Only the key's presence is noted; the handle is closed at once.
        keyExisted = RegOpenKeyExA(HKEY_CURRENT_USER, "Dorvex", 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (keyExisted) {
            RegCloseKey(key);
        }
    }
    void TearDown() override {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Dorvex", 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, textName);
            RegDeleteValueA(key, dwordName);
            RegCloseKey(key);
        }
        if (!keyExisted) {
            // RegDeleteKeyA succeeds only on a key without subkeys, so this also checks that
            // nothing else was left under the key.
            EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Dorvex"), ERROR_SUCCESS);
        }
        installServices(nullptr);
    }

    win32::Win32Services backend;
    bool keyExisted = false;
};

TEST_F(RegistryValues, AStringIsReadBackAndOtherTypesReadAsMissing) {
    // Before any write the value is absent, and it reads as empty.
    EXPECT_EQ(readRegistryValue(textName), "");

    services().registry().writeString("Dorvex", textName, "10234");
    EXPECT_EQ(readRegistryValue(textName), "10234");

    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Dorvex", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    const DWORD number = 10234;
    // The value is written directly as REG_DWORD, so readRegistryValue meets a type other than
    // string.
    const LONG status = RegSetValueExA(key, dwordName, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(readRegistryValue(dwordName), "");
}

} // namespace

} // namespace inspline
