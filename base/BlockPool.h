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
// A thread's slabs of one size start small and grow: each of the dozen
// threads that decode or copy a program leaves its last slab of every size
// part-used, and most sizes are rare.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// Under the address sanitizer every allocation takes the out-of-line path,
// which unpoisons the block.
#if defined(__SANITIZE_ADDRESS__)
#define KORVELD_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVELD_POOL_CHECKED 1
#endif
#endif

namespace korveld::base {

namespace pooldetail {
struct FreeBlock {
    FreeBlock* next;
};
// One thread's blocks of one size. Trivially destructible, so it stays usable
// after the thread's own clean-up (a block freed by a static destructor).
struct Cache {
    FreeBlock* head = nullptr;
    std::size_t count = 0;
    std::byte* bump = nullptr;
    std::byte* bumpEnd = nullptr;
    std::int64_t handedOut = 0; // this thread's share of the in-use count
    std::size_t nextSlab = 0;   // bytes of the thread's next slab of this size (0: the first)
};
inline constexpr int kMaxPools = 16;
struct ThreadCaches {
    Cache caches[kMaxPools];
    bool registered = false;
    bool finished = false;
};
// Initial-exec: the lists are reached without a call on every allocation.
extern thread_local ThreadCaches tCaches __attribute__((tls_model("initial-exec")));
} // namespace pooldetail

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

    // The common case inline: a block from the thread's list or slab.
    void* Allocate()
    {
#ifndef KORVELD_POOL_CHECKED
        pooldetail::Cache& c = pooldetail::tCaches.caches[index_];
        if (pooldetail::FreeBlock* f = c.head) {
            c.head = f->next;
            --c.count;
            ++c.handedOut;
            return f;
        }
        if (c.bump != c.bumpEnd) {
            void* p = c.bump;
            c.bump += blockSize_;
            ++c.handedOut;
            return p;
        }
#endif
        return AllocateSlow();
    }
    void Deallocate(void* block) noexcept;

    // Bytes of slabs taken from the heap by every pool so far.
    [[nodiscard]] static std::size_t SlabBytes();
    // Blocks handed out by this pool and not yet given back.
    [[nodiscard]] std::size_t BlocksInUse() const;

private:
    static constexpr std::size_t kAlignment = 8;
    static constexpr std::size_t Rounded(std::size_t n) { return (n + kAlignment - 1) / kAlignment * kAlignment; }
    static BlockPool& Instance(std::size_t blockSize);
    void* AllocateSlow();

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
        return n == sizeof(Class) ? ::korveld::base::BlockPool::For<sizeof(Class), alignof(Class)>().Allocate() \
                                  : ::operator new(n);                                                             \
    }                                                                                                              \
    static void operator delete(void* p, std::size_t n) noexcept                                                   \
    {                                                                                                              \
        if (n == sizeof(Class))                                                                                    \
            ::korveld::base::BlockPool::For<sizeof(Class), alignof(Class)>().Deallocate(p);                      \
        else                                                                                                       \
            ::operator delete(p);                                                                                  \
    }

// An allocator for containers whose arrays mostly have one size (the eleven
// cells of a row): arrays of exactly Count elements come from the pool, any
// other size from the heap.
template <typename T, std::size_t Count>
struct PoolArrayAllocator {
    using value_type = T;

    PoolArrayAllocator() = default;
    template <typename U>
    PoolArrayAllocator(const PoolArrayAllocator<U, Count>&) noexcept
    {
    }
    template <typename U>
    struct rebind {
        using other = PoolArrayAllocator<U, Count>;
    };

    T* allocate(std::size_t n)
    {
        if (n == Count)
            return static_cast<T*>(BlockPool::For<sizeof(T) * Count, alignof(T)>().Allocate());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n == Count)
            BlockPool::For<sizeof(T) * Count, alignof(T)>().Deallocate(p);
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <typename U>
    friend bool operator==(const PoolArrayAllocator&, const PoolArrayAllocator<U, Count>&) noexcept
    {
        return true;
    }
};

} // namespace korveld::base
