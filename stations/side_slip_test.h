#pragma once

// The side-slip station at plan position 1.
void enterSideSlip();
void sideSlipLines();
void sideSlipTick();
