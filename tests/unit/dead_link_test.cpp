#include "db/db_error.h"
#include "results_database_fixture.h"

#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace inspline {
namespace {

// Brings the calling thread's loopback up or down; down, every packet on it goes nowhere and
// neither end hears of it, as with a pulled cable or a host switched off.
void setLoopback(bool up) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0) << std::strerror(errno);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    const bool done = ::ioctl(s, SIOCGIFFLAGS, &request) == 0 &&
                      (request.ifr_flags = static_cast<short>(up ? request.ifr_flags | IFF_UP
                                                                 : request.ifr_flags & ~IFF_UP),
                       ::ioctl(s, SIOCSIFFLAGS, &request) == 0);
    const int error = errno;
    ::close(s);
    ASSERT_TRUE(done) << std::strerror(error);
}

// A relay on the loopback of the thread that makes it, in front of the test server's local
// socket: the TCP connections that the driver makes to it cross that loopback.
class Relay {
public:
    explicit Relay(std::string serverSocket) : serverSocket_(std::move(serverSocket)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe(stop_) != 0) {
            ADD_FAILURE() << "relay: " << std::strerror(errno);
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~Relay() {
        if (thread_.joinable()) {
            ::close(stop_[1]);
            thread_.join();
            ::close(stop_[0]);
        }
        for (const auto& [client, server] : pairs_) {
            ::close(client);
            ::close(server);
        }
        ::close(listener_);
    }

    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    int port() const { return port_; }

private:
    void serve() {
        for (;;) {
            std::vector<pollfd> watched{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (const auto& [client, server] : pairs_) {
                watched.push_back({client, POLLIN, 0});
                watched.push_back({server, POLLIN, 0});
            }
            if (::poll(watched.data(), watched.size(), -1) < 0 || watched[0].revents != 0) {
                return;
            }
            // A pair accepted now has no entries in watched; it is looked at next time round.
            const std::size_t watchedPairs = pairs_.size();
            if (watched[1].revents != 0) {
                accept();
            }
            for (std::size_t i = watchedPairs; i-- > 0;) {
                const auto [client, server] = pairs_[i];
                if (!forward(watched[2 + 2 * i].revents, client, server) ||
                    !forward(watched[3 + 2 * i].revents, server, client)) {
                    ::close(client);
                    ::close(server);
                    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
    }

    void accept() {
        const int client = ::accept(listener_, nullptr, nullptr);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, serverSocket_.c_str(), sizeof address.sun_path - 1);
        if (client < 0 || server < 0 ||
            ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        pairs_.emplace_back(client, server);
    }

    // Whether the pair stays open.
    static bool forward(short events, int from, int to) {
        if (events == 0) {
            return true;
        }
        char buffer[16384];
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n = ::write(to, buffer + sent, static_cast<std::size_t>(got - sent));
            if (n <= 0) {
                return false;
            }
            sent += n;
        }
        return got > 0;
    }

    std::string serverSocket_;
    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::vector<std::pair<int, int>> pairs_;
    std::thread thread_;
};

template <typename Use> std::optional<DbErrorKind> failureOf(Use use) {
    try {
        use();
    } catch (const DbError& e) {
        return e.kind();
    }
    return std::nullopt;
}

using DeadLinkTest = ResultsDatabaseTest;

// The link to the server dies without a word while both connections are open, the
// user-interface thread's and a worker's: a lookup and a result on them fail as a lost
// connection, so the result is kept, rather than wait for the system to give the link up. When
// the link is back, both open again.
TEST_P(DeadLinkTest, AStatementOnADeadLinkIsALostConnectionAndBothConnectionsReopen) {
    raw().execute("insert into vehicledata(\"RegisterNumber\") values('A1');"
                  "insert into workdata(\"RegisterNumber\",\"RepeatTimes\") values('A1',1)");
    const std::string direct = controlSettings.database.connection;
    std::smatch port;
    ASSERT_TRUE(std::regex_search(direct, port, std::regex("Port=([0-9]+)"))) << direct;
    const std::string serverSocket =
        std::string(std::getenv("INSPLINE_PG_DIR")) + "/data/.s.PGSQL." + port[1].str();
    const auto result = [](int repeat) {
        return "update workdata set \"RepeatTimes\"=" + std::to_string(repeat) +
               " where \"RegisterNumber\"='A1'";
    };
    std::string skipped;
    // The thread takes a network namespace of its own, so its loopback is the test's alone; the
    // threads it starts share it.
    std::thread line([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            skipped = std::string("a network namespace of the test's own: ") + std::strerror(errno);
            return;
        }
        setLoopback(true);
        Relay relay(serverSocket);
        controlSettings.database.connection = std::regex_replace(
            direct, std::regex("Port=[0-9]+"), "Port=" + std::to_string(relay.port()));
        closeResultsDatabase();
        ResultsConnection worker;
        try {
            ASSERT_TRUE(findRow("vehicledata", "RegisterNumber", "A1"));
            runResultUpdate(worker, result(2));

            setLoopback(false);
            std::optional<DbErrorKind> workerFailure;
            std::thread replay(
                [&] { workerFailure = failureOf([&] { runResultUpdate(worker, result(3)); }); });
            EXPECT_EQ(failureOf([] { findRow("vehicledata", "RegisterNumber", "A1"); }),
                      DbErrorKind::connectionLost);
            replay.join();
            EXPECT_EQ(workerFailure, DbErrorKind::connectionLost);

            setLoopback(true);
            runResultUpdate(worker, result(4));
            EXPECT_TRUE(findRow("vehicledata", "RegisterNumber", "A1"));
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message();
        }
        closeResultsDatabase();
    });
    line.join();
    controlSettings.database.connection = direct;
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
    EXPECT_EQ(valueOf(raw().query("select * from workdata", {}, 1).at(0), "RepeatTimes"), "4");
}

// The driver refuses to open a connection whose pqopt names a keepalive beside its own
// KeepaliveTime, and an installation's own pqopt is kept whole.
TEST_P(DeadLinkTest, AnInstallationsOwnLinkOptionsStand) {
    const std::string direct = controlSettings.database.connection;
    for (const char* own :
         {";KeepaliveTime=30", ";keepaliveinterval=2", ";pqopt={application_name=inspline_own}"}) {
        controlSettings.database.connection = direct + own;
        closeResultsDatabase();
        EXPECT_NO_THROW(runStatement("delete from workdata")) << own;
    }
    EXPECT_EQ(
        raw()
            .query("select * from pg_stat_activity where application_name='inspline_own'", {}, 1)
            .size(),
        1u);
    closeResultsDatabase();
    controlSettings.database.connection = direct;
}

INSTANTIATE_TEST_SUITE_P(Servers, DeadLinkTest, ::testing::Values(Server::PostgreSQL), serverName);

} // namespace
} // namespace inspline
