#pragma once

#include <algorithm>
#include <memory>

namespace uninstall {

// A growable array. When an append needs more room the capacity grows by a quarter and 32
// elements at least; an allocation that fails throws std::bad_alloc.
template <typename T> class Array {
public:
    void append(const T& value) {
        if (count_ == capacity_)
            grow(count_ + 1);
        data_[count_++] = value;
    }

    int count() const { return count_; }
    T* begin() { return data_.get(); }
    T* end() { return data_.get() + count_; }
    const T* begin() const { return data_.get(); }
    const T* end() const { return data_.get() + count_; }

private:
    void grow(int needed) {
        const int capacity = std::max(needed, capacity_ + capacity_ / 4 + 32);
        auto data = std::make_unique<T[]>(capacity);
        std::copy(begin(), end(), data.get());
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<T[]> data_;
    int count_ = 0;
    int capacity_ = 0;
};

} // namespace uninstall
