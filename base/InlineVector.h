#pragma once
// A vector whose first N elements live inside the owner: the operand slots
// and symbols of an output box are nearly always the minimum three and two,
// and one heap array each for every box of a large program cost a heap
// allocation per copy and decode of every row. Elements past N go to an
// ordinary vector made when first needed. The inline elements not in use
// are kept default-made.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace korveld::base {

template <typename T, std::size_t N>
class InlineVector {
public:
    InlineVector() = default;
    InlineVector(const InlineVector& other) { *this = other; }
    InlineVector& operator=(const InlineVector& other)
    {
        if (this == &other)
            return *this;
        inline_ = other.inline_;
        if (other.more_ && !other.more_->empty())
            more_ = std::make_unique<std::vector<T>>(*other.more_);
        else
            more_.reset();
        size_ = other.size_;
        return *this;
    }
    InlineVector(InlineVector&&) noexcept = default;
    InlineVector& operator=(InlineVector&&) noexcept = default;

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] T& operator[](std::size_t i) { return i < N ? inline_[i] : (*more_)[i - N]; }
    [[nodiscard]] const T& operator[](std::size_t i) const { return i < N ? inline_[i] : (*more_)[i - N]; }
    [[nodiscard]] T& back() { return (*this)[size_ - 1]; }

    void push_back(T value)
    {
        if (size_ < N) {
            inline_[size_] = std::move(value);
        } else {
            if (!more_)
                more_ = std::make_unique<std::vector<T>>();
            more_->push_back(std::move(value));
        }
        ++size_;
    }
    template <typename... Args>
    void emplace_back(Args&&... args)
    {
        push_back(T(std::forward<Args>(args)...));
    }
    void reserve(std::size_t n)
    {
        if (n > N) {
            if (!more_)
                more_ = std::make_unique<std::vector<T>>();
            more_->reserve(n - N);
        }
    }
    // Shrinks (or grows with default-made elements) to n elements.
    void resize(std::size_t n)
    {
        for (std::size_t i = n; i < size_ && i < N; ++i)
            inline_[i] = T();
        for (std::size_t i = size_; i < n && i < N; ++i)
            inline_[i] = T();
        if (n > N) {
            if (!more_)
                more_ = std::make_unique<std::vector<T>>();
            more_->resize(n - N);
        } else {
            more_.reset();
        }
        size_ = static_cast<std::uint32_t>(n);
    }
    void clear() { resize(0); }

private:
    std::array<T, N> inline_{};
    std::unique_ptr<std::vector<T>> more_;
    std::uint32_t size_ = 0;
};

} // namespace korveld::base
