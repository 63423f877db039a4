#pragma once
// Intrusive reference counting with an automatic-release pool that the director drains once a frame.
#include <cstddef>
#include <new>
#include <utility>

namespace eng {

// Base of every engine object that is shared by pointer. A new object has one reference; autorelease()
// hands that reference to the pool, which releases it at the end of the frame.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++_refCount; }
    void release();
    // Hands one reference to the pool; returns this for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _refCount; }

  protected:
    Ref() = default;

  private:
    unsigned _refCount = 1;
};

// Releases every object handed to autorelease() since the last drain. Called by the director once a frame.
void drainAutoreleasePool();
// Objects waiting in the pool (for tests).
size_t autoreleasePoolSize();

// Allocates a T, runs its build step init(args...) and hands it to the pool; a failed build deletes the
// object and yields nullptr.
template <class T, class... Args>
T* create(Args&&... args) {
    T* obj = new (std::nothrow) T();
    if (obj && obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// A retaining smart pointer for engine objects held by engine code.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : _p(o._p) {
        if (_p) _p->retain();
    }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() {
        if (_p) _p->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }
    bool operator!=(const T* p) const { return _p != p; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }

  private:
    T* _p = nullptr;
};

}  // namespace eng
