#pragma once

// Axle weighing at plan positions 6, 11, 16, 19, 22 and 25.
void enterWeighing();
void weighingLines();
void weighingTick();
