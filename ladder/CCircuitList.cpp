#include "ladder/CCircuitList.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace korveld::ladder {

namespace {

// Set while this thread empties a list in FreeYielding.
thread_local bool tFreeingWalk = false;
// Set once the walk has freed a circuit: the next one freed waits for a yield.
thread_local bool tFreedOne = false;

} // namespace

const CCircuitList::Ptr& CCircuitList::operator[](std::size_t index) const
{
    const std::size_t b = BlockOf(index);
    return blocks_[b]->items[index - starts_[b]];
}

bool CCircuitList::IsOwn(std::size_t index) const
{
    const std::size_t b = BlockOf(index);
    return blocks_[b].use_count() == 1 && blocks_[b]->items[index - starts_[b]].use_count() == 1;
}

CCircuitList::Ptr& CCircuitList::WritableSlot(std::size_t index)
{
    const std::size_t b = BlockOf(index);
    return OwnBlock(b)[index - starts_[b]];
}

std::size_t CCircuitList::BlockOf(std::size_t index) const
{
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), index) - starts_.begin()) - 1;
}

std::vector<CCircuitList::Ptr>& CCircuitList::OwnBlock(std::size_t b)
{
    std::shared_ptr<Block>& block = blocks_[b];
    if (block.use_count() != 1)
        block = std::make_shared<Block>(*block);
    return block->items;
}

void CCircuitList::RecountFrom(std::size_t b)
{
    starts_.resize(blocks_.size() + 1);
    for (std::size_t j = b; j < blocks_.size(); ++j)
        starts_[j + 1] = starts_[j] + blocks_[j]->items.size();
}

void CCircuitList::SplitIfLarge(std::size_t b)
{
    std::vector<Ptr>& items = blocks_[b]->items;
    const std::size_t n = items.size();
    if (n > kMaxBlock) {
        const std::size_t parts = (n + kMaxBlock - 1) / kMaxBlock;
        std::vector<std::shared_ptr<Block>> cut;
        cut.reserve(parts);
        for (std::size_t j = 0; j < parts; ++j) {
            const auto from = items.begin() + static_cast<std::ptrdiff_t>(n * j / parts);
            const auto to = items.begin() + static_cast<std::ptrdiff_t>(n * (j + 1) / parts);
            auto part = std::make_shared<Block>();
            part->items.reserve(kMaxBlock);
            part->items.insert(part->items.end(), std::make_move_iterator(from), std::make_move_iterator(to));
            cut.push_back(std::move(part));
        }
        const auto at = blocks_.begin() + static_cast<std::ptrdiff_t>(b);
        *at = std::move(cut.front());
        blocks_.insert(at + 1, std::make_move_iterator(cut.begin() + 1), std::make_move_iterator(cut.end()));
    }
    RecountFrom(b);
}

void CCircuitList::MergeSmall(std::size_t b)
{
    if (b + 1 >= blocks_.size() || blocks_[b]->items.size() + blocks_[b + 1]->items.size() > kMaxBlock / 2)
        return;
    std::vector<Ptr>& into = OwnBlock(b);
    if (blocks_[b + 1].use_count() == 1) {
        std::vector<Ptr>& from = blocks_[b + 1]->items;
        into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    } else {
        const std::vector<Ptr>& from = blocks_[b + 1]->items;
        into.insert(into.end(), from.begin(), from.end());
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1));
    RecountFrom(b);
}

void CCircuitList::push_back(Ptr circuit)
{
    if (blocks_.empty() || blocks_.back()->items.size() >= kMaxBlock) {
        auto block = std::make_shared<Block>();
        block->items.reserve(kMaxBlock);
        blocks_.push_back(std::move(block));
        starts_.push_back(starts_.back());
    }
    OwnBlock(blocks_.size() - 1).push_back(std::move(circuit));
    ++starts_.back();
}

void CCircuitList::Insert(std::size_t index, Ptr circuit)
{
    if (index >= size()) {
        push_back(std::move(circuit));
        return;
    }
    const std::size_t b = BlockOf(index);
    std::vector<Ptr>& items = OwnBlock(b);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index - starts_[b]), std::move(circuit));
    SplitIfLarge(b);
}

void CCircuitList::Insert(std::size_t index, std::vector<Ptr> circuits)
{
    if (circuits.empty())
        return;
    if (blocks_.empty()) {
        Assign(std::move(circuits));
        return;
    }
    std::size_t b = blocks_.size() - 1;
    std::size_t at = blocks_[b]->items.size();
    if (index < size()) {
        b = BlockOf(index);
        at = index - starts_[b];
    }
    std::vector<Ptr>& items = OwnBlock(b);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(circuits.begin()),
                 std::make_move_iterator(circuits.end()));
    SplitIfLarge(b);
}

void CCircuitList::Erase(std::size_t first, std::size_t last)
{
    last = std::min(last, size());
    if (first >= last)
        return;
    const std::size_t bf = BlockOf(first);
    const std::size_t bl = BlockOf(last - 1);
    // Blocks [dropFrom, dropTo) go whole: only their pointers are let go.
    std::size_t dropFrom = bf;
    std::size_t dropTo = bl + 1;
    if (bf == bl) {
        if (first != starts_[bf] || last != starts_[bf + 1]) {
            std::vector<Ptr>& items = OwnBlock(bf);
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(first - starts_[bf]),
                        items.begin() + static_cast<std::ptrdiff_t>(last - starts_[bf]));
            dropTo = dropFrom;
        }
    } else {
        if (first != starts_[bf]) {
            std::vector<Ptr>& items = OwnBlock(bf);
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(first - starts_[bf]), items.end());
            dropFrom = bf + 1;
        }
        if (last != starts_[bl + 1]) {
            std::vector<Ptr>& items = OwnBlock(bl);
            items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(last - starts_[bl]));
            dropTo = bl;
        }
    }
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(dropFrom),
                  blocks_.begin() + static_cast<std::ptrdiff_t>(dropTo));
    RecountFrom(bf);
    // Where the two sides now meet, small blocks are joined again.
    if (first > 0)
        MergeSmall(BlockOf(first - 1));
}

void CCircuitList::Clear()
{
    blocks_.clear();
    starts_.assign(1, 0);
}

void CCircuitList::Assign(std::vector<Ptr> circuits)
{
    Clear();
    const std::size_t n = circuits.size();
    blocks_.reserve((n + kMaxBlock - 1) / kMaxBlock);
    for (std::size_t i = 0; i < n; i += kMaxBlock) {
        auto block = std::make_shared<Block>();
        const std::size_t to = std::min(n, i + kMaxBlock);
        block->items.reserve(kMaxBlock);
        block->items.insert(block->items.end(),
                            std::make_move_iterator(circuits.begin() + static_cast<std::ptrdiff_t>(i)),
                            std::make_move_iterator(circuits.begin() + static_cast<std::ptrdiff_t>(to)));
        blocks_.push_back(std::move(block));
    }
    RecountFrom(0);
}

CCircuitList::Block::~Block()
{
    if (!tFreeingWalk)
        return;
    // Freeing is bound by the loads of memory last touched by other threads
    // (the copy's): the circuits ahead are loaded step by step meanwhile.
    // A circuit other blocks still hold is only let go (and never read:
    // their programs may be changing it).
    const std::size_t n = items.size();
    const auto ahead = [&](std::size_t i) -> const CLadderCircuit* {
        return i < n && items[i].use_count() == 1 ? items[i].get() : nullptr;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (const CLadderCircuit* c = ahead(i + 4))
            __builtin_prefetch(c);
        if (const CLadderCircuit* c = ahead(i + 3))
            c->PrefetchRowArray();
        if (const CLadderCircuit* c = ahead(i + 2))
            c->PrefetchRows();
        if (const CLadderCircuit* c = ahead(i + 1))
            c->PrefetchRowParts();
        // The processor is given up between two circuits freed, not after
        // the last one: the walk's end lowers the owner's count, and a
        // low-priority thread that yields among busy processes gets the
        // processor back only much later, while the next edit may be
        // waiting for that count.
        const bool freeing = items[i].use_count() == 1;
        if (freeing && tFreedOne)
            std::this_thread::yield();
        items[i].reset();
        if (freeing)
            tFreedOne = true;
    }
}

void CCircuitList::FreeYielding()
{
    // A block held elsewhere too costs one step here. Whether this thread
    // lets a block go last is for the block's own count to say: a look at
    // the count beforehand would not see what the other holders wrote.
    tFreeingWalk = true;
    tFreedOne = false;
    for (auto& block : blocks_)
        block.reset();
    tFreeingWalk = false;
    Clear();
}

} // namespace korveld::ladder
