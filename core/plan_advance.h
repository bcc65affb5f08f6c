#pragma once

// Moves the test to the next position marked in testPlan and runs that position's entry.
// Reaching a position past the end of the test shows the main window again.
void advanceStep();
