#pragma once

// Position 32: the end text, and a second later the main window. A park-brake vehicle check
// that failed after the last weighing is shown first.
void enterEndOfTest();
void endOfTestTick();
