#include "config/inspection_items.h"

std::array<std::string, 200> inspectionItems;
