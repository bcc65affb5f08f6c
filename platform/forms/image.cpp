/*
 * Pictures are not compared, so each setPicture notifies; stretch notifies only on a change.
 */
#include "platform/forms/image.h"

namespace platform {

void Image::setPicture(Bitmap picture) {
    picture_ = std::move(picture);
    notify(Property::Picture);
}

void Image::setStretch(bool stretch) {
    if (stretch == stretch_) {
        return;
    }
    stretch_ = stretch;
    notify(Property::Picture);
}

} // namespace platform
