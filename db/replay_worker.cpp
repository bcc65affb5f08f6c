/*
 * Keeps one background thread that sleeps on woken_ until wake sets asked_ or the destructor sets
 * stopping_. It then runs writer.retry through its own runner with the mutex released, and stores
 * the caught exception's message, or empty, in failure_. The thread starts in the constructor, so
 * thread_ must stay the last member declared.
 */
#include "db/replay_worker.h"

#include "platform/exception.h"

#include <exception>

namespace inspline {

ReplayWorker::ReplayWorker(ResultWriter& writer, StatementRunner& runner)
    : writer_(writer), runner_(runner), thread_([this] { work(); }) {}

ReplayWorker::~ReplayWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    woken_.notify_one();
    thread_.join();
}

void ReplayWorker::wake() {
    {
        const std::lock_guard lock(mutex_);
        asked_ = true;
    }
    woken_.notify_one();
}

std::string ReplayWorker::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

void ReplayWorker::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        woken_.wait(lock, [this] { return asked_ || stopping_; });
        // Stopping is checked first, so a wake still pending at shutdown is dropped.
        if (stopping_) {
            return;
        }
        // asked_ is cleared before unlocking, so a wake that arrives during the retry sets it
        // again and another retry follows.
        asked_ = false;
        lock.unlock();
        std::string failure;
        try {
            writer_.retry(runner_);
        } catch (const platform::Exception& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        lock.lock();
        failure_ = failure;
    }
}

} // namespace inspline
