#pragma once
// Fixed-size blocks for the many small objects of a program (cells, boxes,
// operands, rows). A 64k-word program holds a few hundred thousand of them;
// one heap allocation each cost most of the time of a copy or decode and the
// allocator's overhead in memory, and left the cells of a row scattered over
// the heap. Blocks come from large slabs, so objects made one after another
// lie side by side.
//
// Each thread keeps its own list of free blocks; a thread that frees more
// than it allocates (the thread that frees discarded undo records) hands
// batches to a shared list under a lock, where allocating threads pick them
// up. Slabs are never given back: a program's blocks are reused by the next.

#include <cstddef>
#include <new>

namespace korveld::ladder {

class BlockPool {
public:
    // The pool of blocks of this size and alignment (rounded up to 8 bytes).
    template <std::size_t Size, std::size_t Align>
    static BlockPool& For()
    {
        static_assert(Align <= kAlignment, "blocks are aligned to 8 bytes");
        static BlockPool& pool = Instance(Rounded(Size));
        return pool;
    }

    void* Allocate();
    void Deallocate(void* block) noexcept;

    // Bytes of slabs taken from the heap by every pool so far.
    [[nodiscard]] static std::size_t SlabBytes();
    // Blocks handed out by this pool and not yet given back.
    [[nodiscard]] std::size_t BlocksInUse() const;

private:
    static constexpr std::size_t kAlignment = 8;
    static constexpr std::size_t Rounded(std::size_t n) { return (n + kAlignment - 1) / kAlignment * kAlignment; }
    static BlockPool& Instance(std::size_t blockSize);

public:
    // Made once per block size by Instance().
    BlockPool(std::size_t blockSize, int index) : blockSize_(blockSize), index_(index) {}

private:
    std::size_t blockSize_;
    int index_;
};

// Class-specific allocation through the pool of the class's size. Only for
// final classes (a derived class would be bigger than the block).
#define KORVELD_POOLED_CLASS(Class)                                                                                \
public:                                                                                                            \
    static void* operator new(std::size_t n)                                                                       \
    {                                                                                                              \
        return n == sizeof(Class) ? ::korveld::ladder::BlockPool::For<sizeof(Class), alignof(Class)>().Allocate() \
                                  : ::operator new(n);                                                             \
    }                                                                                                              \
    static void operator delete(void* p, std::size_t n) noexcept                                                   \
    {                                                                                                              \
        if (n == sizeof(Class))                                                                                    \
            ::korveld::ladder::BlockPool::For<sizeof(Class), alignof(Class)>().Deallocate(p);                      \
        else                                                                                                       \
            ::operator delete(p);                                                                                  \
    }

} // namespace korveld::ladder
