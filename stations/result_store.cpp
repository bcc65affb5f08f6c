/*
 * Runs a result statement; a platform::Exception it throws goes to the main window with the
 * statement, while other exceptions pass on.
 */
#include "stations/result_store.h"

#include "db/result_writer.h"
#include "line/line_window.h"
#include "platform/exception.h"

namespace inspline {

void storeResult(const std::string& statement) {
    try {
        runResultStatement(statement);
    } catch (const platform::Exception& e) {
        lineWindow().resultNotStored(statement, e.message());
    }
}

} // namespace inspline
