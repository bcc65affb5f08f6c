#pragma once

// The service and park brake stations at plan positions 9, 10, 14, 15, 17, 18, 20, 21, 23, 24,
// 26 and 27.
void enterBrakeStep();
void brakeLines();
void brakeTick();
