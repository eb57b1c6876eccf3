#pragma once
// A text most of whose holders never get one (the lines and empty cells that
// fill the rows): the string is made on the first non-empty text, from the
// block pool, and kept from then on, so a reference to it stays valid for
// the holder's life. Without one, the text is the shared empty string.

#include "base/BlockPool.h"

#include <memory>
#include <string>
#include <utility>

namespace korveld::base {

class LazyText {
public:
    LazyText() = default;
    LazyText(const LazyText&) = delete;
    LazyText(LazyText&&) noexcept = default;
    LazyText& operator=(LazyText&&) noexcept = default;
    LazyText& operator=(const LazyText& other)
    {
        if (this != &other && (other.text_ || text_))
            Set(other.Get());
        return *this;
    }

    [[nodiscard]] const std::string& Get() const { return text_ ? text_->text : Empty(); }
    void Set(std::string text)
    {
        if (text_)
            text_->text = std::move(text);
        else if (!text.empty())
            text_ = std::make_unique<Block>(std::move(text));
    }
    void Clear()
    {
        if (text_)
            text_->text.clear();
    }

private:
    struct Block {
        KORVELD_POOLED_CLASS(Block)

    public:
        explicit Block(std::string t) : text(std::move(t)) {}
        std::string text;
    };
    static const std::string& Empty()
    {
        static const std::string empty;
        return empty;
    }

    std::unique_ptr<Block> text_;
};

} // namespace korveld::base
