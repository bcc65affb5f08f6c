// verify_seals CONNECTION [--line N] [--from TIME] [--to TIME] [--seal HEX]... [--report FILE]
// Checks the seals of the results database of an ODBC connection text as the program's
// /verify does, and exits as it does: 0 when all hold, 1 when something was changed, 2 on a
// usage or database error.
#include "platform/exception.h"
#include "platform/headless/headless_services.h"
#include "report/seal_verification.h"

#include <ctime>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: verify_seals CONNECTION [/verify's options]\n";
        return 2;
    }
    platform::HeadlessServices services;
    // The check's time on the auditor's page is the machine's.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    services.clock = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
    platform::installServices(&services);
    std::vector<std::string> arguments{"/verify"};
    for (int i = 2; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    try {
        const inspline::VerifyRequest request = *inspline::verifyRequestOf(arguments);
        return static_cast<int>(inspline::verifySealsOf(argv[1], request, std::cout, std::cerr));
    } catch (const platform::Exception& e) {
        std::cerr << "verify_seals: " << e.message() << '\n';
        return 2;
    }
}
