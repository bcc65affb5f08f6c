#pragma once

// The suspension station at plan positions 7, 8, 12 and 13 (left, then right wheel).
void enterSuspension();
void suspensionLines();
