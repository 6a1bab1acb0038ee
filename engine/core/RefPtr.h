#pragma once

#include <cstddef>
#include <functional>
#include <utility>

namespace engine {

// Owning smart pointer over an intrusively counted engine::Ref.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : ptr_(p) {
        if (ptr_)
            ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <typename U>
    RefPtr(RefPtr<U>&& o) noexcept : ptr_(static_cast<T*>(o.detach())) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(ptr_, nullptr))
            p->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(ptr_, o.ptr_); }
    // Gives up ownership without releasing; the caller takes over the reference.
    T* detach() { return std::exchange(ptr_, nullptr); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    operator T*() const { return ptr_; }

  private:
    T* ptr_ = nullptr;
};

template <typename T, typename U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}
template <typename T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
    return a.get() == nullptr;
}

// Makes a new object held by a RefPtr; the usual way `create` factories build objects.
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

template <typename T, typename U>
RefPtr<T> refCast(const RefPtr<U>& p) {
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace engine

template <typename T>
struct std::hash<engine::RefPtr<T>> {
    size_t operator()(const engine::RefPtr<T>& p) const noexcept {
        return std::hash<T*>()(p.get());
    }
};
