#pragma once

// A vector whose first N elements live inside it: no allocation while it holds N or fewer, the heap
// beyond. The elements are always one contiguous array, as a std::vector's are. For the small lists a
// calculation makes for every point of a run, where the allocation of a std::vector costs more than
// the arithmetic.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace dmm {

template <typename T, std::size_t N>
class InlineVector {
  public:
    using value_type = T;

    InlineVector() = default;
    InlineVector(const InlineVector& other) { append_copies(other); }
    InlineVector(InlineVector&& other) noexcept { take(std::move(other)); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            clear();
            append_copies(other);
        }
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) {
            release();
            take(std::move(other));
        }
        return *this;
    }
    ~InlineVector() { release(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& at(std::size_t i) { return data_[checked(i)]; }
    const T& at(std::size_t i) const { return data_[checked(i)]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(std::size_t count) {
        if (count > capacity_) grow(count);
    }
    template <typename... Arguments>
    T& emplace_back(Arguments&&... arguments) {
        if (size_ == capacity_) grow(2 * capacity_);
        T* const element = ::new (static_cast<void*>(data_ + size_)) T{std::forward<Arguments>(arguments)...};
        ++size_;
        return *element;
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void clear() {
        std::destroy(begin(), end());
        size_ = 0;
    }

    friend bool operator==(const InlineVector& left, const InlineVector& right) {
        return std::equal(left.begin(), left.end(), right.begin(), right.end());
    }

  private:
    std::size_t checked(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("InlineVector::at: no element " + std::to_string(i));
        return i;
    }
    T* in_place() { return std::launder(reinterpret_cast<T*>(in_place_)); }
    bool on_heap() const { return capacity_ > N; }

    void grow(std::size_t capacity) {
        T* const larger = std::allocator<T>().allocate(capacity);
        std::uninitialized_move(begin(), end(), larger);
        std::destroy(begin(), end());
        if (on_heap()) std::allocator<T>().deallocate(data_, capacity_);
        data_ = larger;
        capacity_ = capacity;
    }
    void append_copies(const InlineVector& other) {
        try {
            reserve(other.size_);
            for (const T& value : other) emplace_back(value);
        } catch (...) {
            release();
            throw;
        }
    }
    // Leaves this empty, in place.
    void release() {
        clear();
        if (on_heap()) std::allocator<T>().deallocate(data_, capacity_);
        data_ = in_place();
        capacity_ = N;
    }
    // this is empty and in place: other's heap array is taken whole, its elements in place moved.
    void take(InlineVector&& other) {
        if (other.on_heap()) {
            data_ = std::exchange(other.data_, other.in_place());
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, N);
            return;
        }
        std::uninitialized_move(other.begin(), other.end(), data_);
        size_ = other.size_;
        other.clear();
    }

    alignas(T) std::byte in_place_[N * sizeof(T)];
    T* data_ = in_place();
    std::size_t size_ = 0;
    std::size_t capacity_ = N;
};

}  // namespace dmm
