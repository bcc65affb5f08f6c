/*
 * Creates the six line windows through the application, one after another in the order shown.
 */
#include "core/line_forms.h"

#include "booking/book_form.h"
#include "calibration/cal_form.h"
#include "core/main_form.h"
#include "station_windows/brake_form.h"
#include "station_windows/side_slip_form.h"
#include "station_windows/sus_test_form.h"

namespace inspline {

void createLineForms(platform::Application& app) {
    app.createForm(MainForm);
    app.createForm(calform);
    app.createForm(bookForm);
    app.createForm(bform);
    app.createForm(SideSlip);
    app.createForm(sustest);
}

} // namespace inspline
