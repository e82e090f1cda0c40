#include "BlockPool.h"

#include "Assert.h"

#include <algorithm>
#include <functional>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ROLLPAINT_BLOCKPOOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROLLPAINT_BLOCKPOOL_ASAN 1
#endif
#endif
#ifdef ROLLPAINT_BLOCKPOOL_ASAN
#include <sanitizer/asan_interface.h>
#define ROLLPAINT_BLOCKPOOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ROLLPAINT_BLOCKPOOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ROLLPAINT_BLOCKPOOL_POISON(p, n) ((void)(p), (void)(n))
#define ROLLPAINT_BLOCKPOOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

BlockPool::BlockPool(std::size_t blockBytes, std::size_t alignment, std::size_t blocksPerChunk)
    : _blockBytes((blockBytes + alignment - 1) & ~(alignment - 1)), _alignment(alignment),
      _blocksPerChunk(blocksPerChunk) {
    ENGINE_ASSERT(alignment > 0 && (alignment & (alignment - 1)) == 0, "a block alignment is a power of two");
    ENGINE_ASSERT(blocksPerChunk > 0, "a chunk holds at least one block");
}

BlockPool::~BlockPool() {
    for (void* chunk : _chunks) {
        ROLLPAINT_BLOCKPOOL_UNPOISON(chunk, _blockBytes * _blocksPerChunk);
        ::operator delete (chunk, std::align_val_t{_alignment});
    }
}

void BlockPool::NewChunk() {
    const std::size_t bytes = _blockBytes * _blocksPerChunk;
    void* chunk = ::operator new (bytes, std::align_val_t{_alignment});
    _chunks.push_back(chunk);
    _free.reserve(_chunks.size() * _blocksPerChunk);
    _next = static_cast<char*>(chunk);
    _end = _next + bytes;
    ROLLPAINT_BLOCKPOOL_POISON(chunk, bytes);
}

void* BlockPool::Allocate() {
    void* block;
    // Many blocks freed in whatever order (a level's teardown): ordered once, highest address at
    // the bottom, so that the objects made next lie in a row again. A few freed in play are
    // simply taken back.
    if (_freedSinceOrdered >= 64 && 4 * _freedSinceOrdered >= _free.size()) {
        std::sort(_free.begin(), _free.end(), std::greater<>());
        _freedSinceOrdered = 0;
    }
    if (!_free.empty()) {
        block = _free.back();
        _free.pop_back();
    } else {
        if (_next == _end) NewChunk();
        block = _next;
        _next += _blockBytes;
    }
    ROLLPAINT_BLOCKPOOL_UNPOISON(block, _blockBytes);
    ++_live;
    return block;
}

void BlockPool::Free(void* block) {
    if (!block) return;
    ENGINE_ASSERT(_live > 0, "BlockPool::Free: more blocks freed than handed out");
    ROLLPAINT_BLOCKPOOL_POISON(block, _blockBytes);
    _free.push_back(block);
    ++_freedSinceOrdered;
    --_live;
}

} // namespace engine
