#pragma once
// A program's circuits in order, kept in blocks of up to kMaxBlock circuits.
// Undo records share whole blocks: copying a list copies only the block
// pointers, and dropping one drops only those, so an edit of a program of
// thousands of circuits pays for a handful of blocks. A block is copied when
// a list that shares it changes it (its circuits are then shared by both
// copies, and each is copied in turn when it is written).
//
// A circuit belongs to this list alone when its block does and the circuit
// has no other owner. Only the UI thread adds owners (to blocks and to
// circuits); a freeing thread only drops them, so "alone" seen on the UI
// thread stays true.

#include "ladder/CLadderCircuit.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace korveld::ladder {

class CCircuitList {
public:
    using Ptr = std::shared_ptr<CLadderCircuit>;
    static constexpr std::size_t kMaxBlock = 64;

    [[nodiscard]] std::size_t size() const { return starts_.back(); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] std::size_t BlockCount() const { return blocks_.size(); }

    // The circuit at the index, shared or not; writing through it writes
    // every list that holds it.
    [[nodiscard]] const Ptr& operator[](std::size_t index) const;
    // True when the circuit at the index is this list's alone.
    [[nodiscard]] bool IsOwn(std::size_t index) const;
    // The slot of the circuit at the index, in a block of this list's own
    // (copied first when shared). The circuit in it may still be shared.
    [[nodiscard]] Ptr& WritableSlot(std::size_t index);

    void push_back(Ptr circuit);
    // Before the index; at the end appends.
    void Insert(std::size_t index, Ptr circuit);
    void Insert(std::size_t index, std::vector<Ptr> circuits);
    // The circuits [first, last).
    void Erase(std::size_t first, std::size_t last);
    void Clear();
    void Assign(std::vector<Ptr> circuits);

    // fn(index, circuit) for each circuit from the index on that is this
    // list's alone; blocks held elsewhere too are passed over whole.
    template <typename Fn>
    void ForEachOwnFrom(std::size_t from, Fn&& fn) const
    {
        if (from >= size())
            return;
        for (std::size_t b = BlockOf(from); b < blocks_.size(); ++b) {
            if (blocks_[b].use_count() != 1)
                continue;
            const std::vector<Ptr>& items = blocks_[b]->items;
            for (std::size_t k = from > starts_[b] ? from - starts_[b] : 0; k < items.size(); ++k)
                if (items[k].use_count() == 1)
                    fn(starts_[b] + k, *items[k]);
        }
    }

    // Empties the list on a freeing thread: each block is let go, and a block
    // this thread lets go last has its circuits freed one by one, with a
    // yield between two freed (a circuit still held elsewhere is only let
    // go, and never read).
    void FreeYielding();

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Ptr;
        using difference_type = std::ptrdiff_t;
        using pointer = const Ptr*;
        using reference = const Ptr&;

        const_iterator() = default;
        const_iterator(const CCircuitList* list, std::size_t block, std::size_t item)
            : list_(list), block_(block), item_(item)
        {
        }
        reference operator*() const { return list_->blocks_[block_]->items[item_]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++()
        {
            if (++item_ == list_->blocks_[block_]->items.size()) {
                ++block_;
                item_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.block_ == b.block_ && a.item_ == b.item_;
        }

    private:
        const CCircuitList* list_ = nullptr;
        std::size_t block_ = 0;
        std::size_t item_ = 0;
    };
    [[nodiscard]] const_iterator begin() const { return {this, 0, 0}; }
    [[nodiscard]] const_iterator end() const { return {this, blocks_.size(), 0}; }

private:
    struct Block {
        Block() = default;
        Block(const Block&) = default;
        Block& operator=(const Block&) = delete;
        // On a freeing walk (FreeYielding) the circuits go one at a time.
        // The destructor runs on the thread that let the block go last, so
        // it sees every write made to the block before that.
        ~Block();
        std::vector<Ptr> items;
    };

    // The block holding the index (< size()).
    [[nodiscard]] std::size_t BlockOf(std::size_t index) const;
    // The block made this list's own.
    std::vector<Ptr>& OwnBlock(std::size_t b);
    // A block past kMaxBlock cut into about equal blocks.
    void SplitIfLarge(std::size_t b);
    // Block b joined with the block after it when both are small.
    void MergeSmall(std::size_t b);
    void RecountFrom(std::size_t b);

    // Never empty blocks.
    std::vector<std::shared_ptr<Block>> blocks_;
    // Index of each block's first circuit, and the count at the end.
    std::vector<std::size_t> starts_{0};
};

} // namespace korveld::ladder
