#pragma once

#include <QtGlobal>
#include <atomic>
#include <vector>

// A queue of plain values from one thread to one other, sized once: neither
// side waits, locks or allocates, so the sound's real-time thread may be
// either end. Each end is used by one thread at a time.
template <typename T>
class SpscRing {
public:
    // Holds up to `capacity` items.
    explicit SpscRing(qsizetype capacity)
        : items(size_t(capacity) + 1)
    {
    }
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    // Producer: false, with nothing queued, when the ring is full.
    bool push(const T& item)
    {
        const size_t tail = writeIndex.load(std::memory_order_relaxed);
        const size_t next = advance(tail);
        if (next == readIndex.load(std::memory_order_acquire))
            return false;
        items[tail] = item;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest item, left in place; null when there is none.
    const T* peek() const
    {
        const size_t head = readIndex.load(std::memory_order_relaxed);
        if (head == writeIndex.load(std::memory_order_acquire))
            return nullptr;
        return &items[head];
    }

    // Consumer: drops the item peek() returned.
    void pop()
    {
        const size_t head = readIndex.load(std::memory_order_relaxed);
        if (head != writeIndex.load(std::memory_order_acquire))
            readIndex.store(advance(head), std::memory_order_release);
    }

    // Consumer: takes the oldest item into `item`; false when there is none.
    bool take(T& item)
    {
        const T* oldest = peek();
        if (!oldest)
            return false;
        item = *oldest;
        pop();
        return true;
    }

    bool isEmpty() const
    {
        return readIndex.load(std::memory_order_acquire) == writeIndex.load(std::memory_order_acquire);
    }

private:
    size_t advance(size_t index) const { return index + 1 == items.size() ? 0 : index + 1; }

    std::vector<T> items;  // one slot stays free: full and empty differ
    alignas(64) std::atomic<size_t> readIndex{0};
    alignas(64) std::atomic<size_t> writeIndex{0};
};
