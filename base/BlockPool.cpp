#include "base/BlockPool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KORVELD_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVELD_POOL_ASAN 1
#endif
#endif

#ifdef KORVELD_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace korveld::base {

thread_local pooldetail::ThreadCaches pooldetail::tCaches;

namespace {

using pooldetail::Cache;
using pooldetail::FreeBlock;
using pooldetail::kMaxPools;
using pooldetail::tCaches;
// Blocks a thread keeps before it hands a batch to the shared list, and the
// size of that batch.
constexpr std::size_t kBatch = 256;
constexpr std::size_t kSlabBytes = 16 * 1024;
constexpr std::size_t kFirstSlabBytes = 4 * 1024;

// A free block's first bytes hold the list link; under the address sanitizer
// the rest of it is poisoned, so a use after free is still reported.
void Poison(void* p, std::size_t size)
{
#ifdef KORVELD_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + sizeof(FreeBlock), size - sizeof(FreeBlock));
#else
    (void)p;
    (void)size;
#endif
}

void Unpoison(void* p, std::size_t size)
{
#ifdef KORVELD_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#else
    (void)p;
    (void)size;
#endif
}

struct Batch {
    FreeBlock* head = nullptr;
    FreeBlock* tail = nullptr;
    std::size_t count = 0;
};

// What all threads share for one block size.
struct Shared {
    std::mutex lock;
    std::vector<Batch> batches;
    std::vector<std::unique_ptr<std::byte[]>> slabs;
    std::size_t blockSize = 0;
    std::int64_t inUse = 0; // blocks handed out minus blocks returned, over all threads
};

struct Registry {
    std::mutex lock;
    std::array<std::unique_ptr<Shared>, kMaxPools> shared;
    std::array<std::unique_ptr<BlockPool>, kMaxPools> pools;
    std::array<std::size_t, kMaxPools> sizes{};
    int count = 0;
    std::size_t slabBytes = 0;
};

// Never destroyed: blocks may be given back while statics are torn down.
Registry& TheRegistry()
{
    static Registry* registry = [] {
        static std::unique_ptr<Registry> owner = std::make_unique<Registry>();
        return owner.release();
    }();
    return *registry;
}

void GiveBack(Shared& s, Batch batch)
{
    if (batch.count == 0)
        return;
    std::lock_guard<std::mutex> guard(s.lock);
    s.batches.push_back(batch);
}

// At the thread's end its free blocks go to the shared lists.
struct ThreadFinisher {
    bool armed = false;
    ~ThreadFinisher()
    {
        Registry& r = TheRegistry();
        for (int i = 0; i < kMaxPools; ++i) {
            Cache& c = tCaches.caches[i];
            Shared* s = nullptr;
            {
                std::lock_guard<std::mutex> guard(r.lock);
                s = r.shared[static_cast<std::size_t>(i)].get();
            }
            if (!s)
                continue;
            Batch b;
            // The rest of the slab the thread was carving up becomes free blocks too.
            while (c.bump && c.bump + s->blockSize <= c.bumpEnd) {
                Unpoison(c.bump, sizeof(FreeBlock));
                auto* f = reinterpret_cast<FreeBlock*>(c.bump);
                f->next = c.head;
                c.head = f;
                ++c.count;
                c.bump += s->blockSize;
            }
            c.bump = c.bumpEnd = nullptr;
            if (c.head) {
                b.head = c.head;
                b.count = c.count;
                FreeBlock* t = c.head;
                while (t->next)
                    t = t->next;
                b.tail = t;
            }
            c.head = nullptr;
            c.count = 0;
            {
                std::lock_guard<std::mutex> guard(s->lock);
                s->inUse += c.handedOut;
                if (b.count)
                    s->batches.push_back(b);
            }
            c.handedOut = 0;
        }
        tCaches.finished = true;
    }
};

thread_local ThreadFinisher tFinisher;

Shared& SharedOf(int index)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return *r.shared[static_cast<std::size_t>(index)];
}

} // namespace

BlockPool& BlockPool::Instance(std::size_t blockSize)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (int i = 0; i < r.count; ++i)
        if (r.sizes[static_cast<std::size_t>(i)] == blockSize)
            return *r.pools[static_cast<std::size_t>(i)];
    if (r.count == kMaxPools)
        throw std::bad_alloc();
    const int i = r.count++;
    r.sizes[static_cast<std::size_t>(i)] = blockSize;
    r.shared[static_cast<std::size_t>(i)] = std::make_unique<Shared>();
    r.shared[static_cast<std::size_t>(i)]->blockSize = blockSize;
    r.pools[static_cast<std::size_t>(i)] = std::make_unique<BlockPool>(blockSize, i);
    return *r.pools[static_cast<std::size_t>(i)];
}

void* BlockPool::AllocateSlow()
{
    Cache& c = tCaches.caches[index_];
    if (!c.head && c.bump == c.bumpEnd) {
        if (!tCaches.registered) {
            tFinisher.armed = true;
            tCaches.registered = true;
        }
        Shared& s = SharedOf(index_);
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.batches.empty()) {
            const Batch b = s.batches.back();
            s.batches.pop_back();
            c.head = b.head;
            c.count = b.count;
        } else {
            const std::size_t wanted = std::max(c.nextSlab != 0 ? c.nextSlab : kFirstSlabBytes, blockSize_);
            c.nextSlab = std::min(wanted * 2, kSlabBytes);
            // Whole blocks only: no slab ends in a piece too small for one.
            const std::size_t bytes = wanted / blockSize_ * blockSize_;
            auto slab = std::make_unique_for_overwrite<std::byte[]>(bytes);
            c.bump = slab.get();
            c.bumpEnd = c.bump + bytes;
            Poison(c.bump, static_cast<std::size_t>(c.bumpEnd - c.bump));
            s.slabs.push_back(std::move(slab));
            Registry& r = TheRegistry();
            std::lock_guard<std::mutex> rg(r.lock);
            r.slabBytes += bytes;
        }
    }
    void* p;
    if (c.head) {
        FreeBlock* f = c.head;
        c.head = f->next;
        --c.count;
        p = f;
    } else {
        p = c.bump;
        c.bump += blockSize_;
    }
    Unpoison(p, blockSize_);
    ++c.handedOut;
    return p;
}

void BlockPool::Deallocate(void* block) noexcept
{
    if (!block)
        return;
    auto* f = static_cast<FreeBlock*>(block);
    Unpoison(block, sizeof(FreeBlock));
    if (tCaches.finished) {
        // The thread's caches are gone: straight to the shared list.
        Shared& s = SharedOf(index_);
        f->next = nullptr;
        Poison(block, blockSize_);
        std::lock_guard<std::mutex> guard(s.lock);
        --s.inUse;
        s.batches.push_back(Batch{f, f, 1});
        return;
    }
    if (!tCaches.registered) {
        // Makes sure the thread hands its blocks back at its end.
        tFinisher.armed = true;
        tCaches.registered = true;
    }
    Cache& c = tCaches.caches[index_];
    f->next = c.head;
    Poison(block, blockSize_);
    c.head = f;
    ++c.count;
    --c.handedOut;
    if (c.count >= 2 * kBatch) {
        Batch b;
        b.head = c.head;
        FreeBlock* t = c.head;
        for (std::size_t i = 1; i < kBatch; ++i)
            t = t->next;
        b.tail = t;
        b.count = kBatch;
        c.head = t->next;
        t->next = nullptr;
        c.count -= kBatch;
        GiveBack(SharedOf(index_), b);
    }
}

std::size_t BlockPool::SlabBytes()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.slabBytes;
}

std::size_t BlockPool::BlocksInUse() const
{
    // Only the calling thread's share is exact without stopping the others;
    // the shared count holds what finished threads left.
    Shared& s = SharedOf(index_);
    std::lock_guard<std::mutex> guard(s.lock);
    const std::int64_t n = s.inUse + tCaches.caches[index_].handedOut;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

} // namespace korveld::base
