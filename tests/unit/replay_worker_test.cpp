#include "db/db_error.h"
#include "db/replay_worker.h"
#include "db/result_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace inspline {
namespace {

using Texts = std::vector<std::string>;

// What reached the database, from whichever thread, in the order it got there.
class Written {
public:
    void add(const std::string& statement) {
        const std::lock_guard lock(mutex_);
        texts_.push_back(statement);
    }
    Texts texts() const {
        const std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    mutable std::mutex mutex_;
    Texts texts_;
};

// A database that may be down, and whose reconnect or run of one statement holds the calling
// thread at a gate until the test opens it, as a host that does not answer would.
class GatedRunner : public StatementRunner {
public:
    explicit GatedRunner(Written& written) : written_(written) {}

    void reconnect() override {
        pass("reconnect");
        ++reconnects;
        if (down) {
            throw lost();
        }
    }
    void run(const std::string& statement) override {
        pass(statement);
        if (down) {
            throw lost();
        }
        if (refusing) {
            throw DbError(DbErrorKind::rejected, "no such column");
        }
        written_.add(statement);
    }

    // The next thread that gets to point waits there.
    void closeAt(const std::string& point) {
        const std::lock_guard lock(mutex_);
        gate_ = point;
        held_ = false;
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            gate_.clear();
        }
        changed_.notify_all();
    }

    std::atomic<bool> down = false;
    std::atomic<bool> refusing = false;
    std::atomic<int> reconnects = 0;

private:
    void pass(const std::string& point) {
        std::unique_lock lock(mutex_);
        if (point != gate_) {
            return;
        }
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return gate_ != point; });
    }
    static DbError lost() { return {DbErrorKind::connectionLost, "no answer from the host"}; }

    Written& written_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string gate_;
    bool held_ = false;
};

class LockedNotices : public ResultNotices {
public:
    void databaseAway(const std::string&) override { add("away"); }
    void resultsWritten(std::size_t count) override { add("written " + std::to_string(count)); }
    void resultRefused(const std::string& statement, const std::string&,
                       const std::string&) override {
        add("refused " + statement);
    }
    void resultInDoubt(const std::string& statement) override { add("in doubt " + statement); }

    Texts told() const {
        const std::lock_guard lock(mutex_);
        return told_;
    }

private:
    void add(std::string text) {
        const std::lock_guard lock(mutex_);
        told_.push_back(std::move(text));
    }

    mutable std::mutex mutex_;
    Texts told_;
};

// Waits for the worker to empty the journal; a worker that never does fails the test.
bool emptied(const ResultsJournal& journal) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!journal.empty()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class ReplayWorkerTest : public ::testing::Test {
protected:
    TempDir dir;
    Written written;
    // The stations' thread's database, and the worker's.
    GatedRunner stations{written};
    GatedRunner worker{written};
    LockedNotices notices;
};

// The host stops answering: the worker hangs in its reconnect while the stations go on
// writing, and the stations' thread neither waits for it nor reconnects itself.
TEST_F(ReplayWorkerTest, WhileTheWorkerHangsTheStationsWritesAndTicksReturnAndLaterAllIsWritten) {
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, stations, notices);
    {
        ReplayWorker replayer(writer, worker);
        stations.down = true;
        writer.write("s1");
        worker.closeAt("reconnect");
        replayer.wake();
        worker.waitUntilHeld();
        writer.write("s2");
        writer.write("s3", StatementReplay::onceOnly);
        replayer.wake();
        writer.retry();
        writer.write("s4");
        EXPECT_EQ(stations.reconnects, 0);
        EXPECT_EQ(journal.pending().size(), 4u);
        EXPECT_TRUE(written.texts().empty());
        worker.open();
        ASSERT_TRUE(emptied(journal));
        EXPECT_EQ(replayer.failure(), "");
    }
    EXPECT_EQ(written.texts(), (Texts{"s1", "s2", "s3", "s4"}));
    EXPECT_EQ(notices.told(), (Texts{"away", "written 4"}));
    EXPECT_FALSE(std::filesystem::exists(journal.path()));
}

// A booking while the worker is in the middle of the kept results waits for it, then writes
// the rest itself: each statement once, in order.
TEST_F(ReplayWorkerTest, ABookingDuringAReplayWaitsForItAndEachResultIsWrittenOnceInOrder) {
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, stations, notices);
    setResultWriter(&writer);
    const Texts kept{"s1", "s2", "s3", "s4"};
    stations.down = true;
    for (const std::string& statement : kept) {
        writer.write(statement);
    }
    stations.down = false;
    {
        ReplayWorker replayer(writer, worker);
        worker.closeAt("s2");
        replayer.wake();
        worker.waitUntilHeld();
        std::atomic<bool> booked = false;
        std::thread booking([&] {
            writeKeptResults("kept");
            booked = true;
        });
        worker.open();
        booking.join();
        EXPECT_TRUE(booked);
    }
    setResultWriter(nullptr);
    EXPECT_EQ(written.texts(), kept);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(notices.told(), (Texts{"away", "written 4"}));
}

// A refused result that the worker cannot move aside stays kept, and the failure is the
// worker's to tell, not lost with its thread.
TEST_F(ReplayWorkerTest, AFailureOfTheWorkersRetryIsKeptForTheOwnerToTell) {
    std::filesystem::create_directory(dir.path() / "results.refused");
    ResultsJournal journal(dir.path());
    ResultWriter writer(journal, stations, notices);
    stations.down = true;
    writer.write("s1");
    worker.refusing = true;
    ReplayWorker replayer(writer, worker);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (replayer.failure().empty() && std::chrono::steady_clock::now() < giveUp) {
        replayer.wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(replayer.failure().find("results.refused"), std::string::npos);
    EXPECT_EQ(journal.pending().size(), 1u);
    EXPECT_TRUE(written.texts().empty());
}

} // namespace
} // namespace inspline
