// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Growable array of plain records in 32-byte aligned storage, so the
// pipeline can stream over it with packed loads. Elements are copied
// bytewise; growth zero-fills the new elements. The archive form is a count
// field followed by the elements' bytes exactly as they lie in memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

template <class T>
class CAlignedArray {
    static_assert(std::is_trivially_copyable_v<T>, "CAlignedArray holds plain records only");

public:
    static constexpr size_t kAlignment = 32;
    // Sizes are 32-bit in the archive and in the growth arithmetic.
    static constexpr size_t kMaxSize = 0x7FFFFFFF;

    explicit CAlignedArray(int growBy = 0)
        : m_growBy(growBy < 0 ? 0 : growBy)
    {
    }
    CAlignedArray(const CAlignedArray& other)
        : m_growBy(other.m_growBy)
    {
        *this = other;
    }
    CAlignedArray& operator=(const CAlignedArray& other)
    {
        if (this != &other) {
            SetSize(0);
            SetSize(other.m_size);
            if (other.m_size)
                std::memcpy(m_data.get(), other.m_data.get(), other.m_size * sizeof(T));
        }
        return *this;
    }
    CAlignedArray(CAlignedArray&& other) noexcept { Swap(other); }
    CAlignedArray& operator=(CAlignedArray&& other) noexcept
    {
        if (this != &other) {
            CAlignedArray gone;
            gone.Swap(other);
            Swap(gone);
        }
        return *this;
    }
    void Swap(CAlignedArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_growBy, other.m_growBy);
    }

    size_t GetSize() const { return m_size; }
    size_t GetCapacity() const { return m_capacity; }
    int GetGrowBy() const { return m_growBy; }
    bool IsEmpty() const { return m_size == 0; }

    T* GetData() { return m_data.get(); }
    const T* GetData() const { return m_data.get(); }
    T& operator[](size_t i) { return m_data.get()[i]; }
    const T& operator[](size_t i) const { return m_data.get()[i]; }
    T* begin() { return m_data.get(); }
    T* end() { return m_data.get() + m_size; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_data.get() + m_size; }

    // Size 0 frees the storage. Growing past the capacity takes
    // max(capacity + g, size) elements, g being the grow-by when it is not 0,
    // else the current size / 8 clamped to 4..1024. Shrinking keeps the
    // storage. growBy -1 keeps the current grow-by.
    void SetSize(size_t newSize, int growBy = -1)
    {
        if (growBy >= 0)
            m_growBy = growBy;
        if (newSize > kMaxSize)
            throw std::length_error("CAlignedArray: size beyond 32 bits");
        if (newSize == 0) {
            m_data.reset();
            m_size = m_capacity = 0;
            return;
        }
        if (newSize > m_capacity) {
            size_t g = m_growBy ? size_t(m_growBy) : std::clamp<size_t>(m_size / 8, 4, 1024);
            Reallocate(std::min(std::max(m_capacity + g, newSize), kMaxSize));
        } else if (newSize > m_size) {
            // Storage kept from an earlier shrink still holds old elements.
            std::memset(static_cast<void*>(m_data.get() + m_size), 0, (newSize - m_size) * sizeof(T));
        }
        m_size = newSize;
    }

    // Makes room for capacity elements without changing the size, so a
    // caller that knows it will append many elements avoids regrowing.
    void Reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            Reallocate(std::min(capacity, kMaxSize));
    }

    // Appends one element and returns its index.
    size_t Add(const T& element)
    {
        size_t index = m_size;
        SetSize(m_size + 1);
        std::memcpy(static_cast<void*>(m_data.get() + index), &element, sizeof(T));
        return index;
    }

    void RemoveAll() { SetSize(0); }

    void Store(CArchiveWriter& ar) const
    {
        ar.WriteCount(uint32_t(m_size));
        if (m_size)
            ar.WriteBytes(m_data.get(), m_size * sizeof(T));
    }

    // Replaces the whole array with the stored one. The count is checked
    // against the bytes that remain before anything is allocated.
    void Load(CArchiveReader& ar)
    {
        uint32_t count = ar.ReadCount(sizeof(T));
        SetSize(0);
        if (count) {
            SetSize(count);
            ar.ReadBytes(m_data.get(), size_t(count) * sizeof(T));
        }
    }

private:
    // New block of capacity elements: the elements in use copied, the rest zero.
    void Reallocate(size_t capacity)
    {
        Storage block(static_cast<T*>(::operator new(capacity * sizeof(T), std::align_val_t(kAlignment))));
        if (m_size)
            std::memcpy(static_cast<void*>(block.get()), m_data.get(), m_size * sizeof(T));
        std::memset(static_cast<void*>(block.get() + m_size), 0, (capacity - m_size) * sizeof(T));
        m_data = std::move(block);
        m_capacity = capacity;
    }

    struct AlignedDelete {
        void operator()(T* p) const { ::operator delete(static_cast<void*>(p), std::align_val_t(kAlignment)); }
    };
    using Storage = std::unique_ptr<T, AlignedDelete>;

    Storage m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
    int m_growBy = 0;
};
