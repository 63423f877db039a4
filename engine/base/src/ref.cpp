/*
 * Objects die when release() drops their count to zero; autorelease() defers that release by
 * queuing the pointer in one shared pool until drainAutoreleasePool() runs.
 */
#include "engine/base/ref.h"

#include <cassert>
#include <vector>

namespace eng {
namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::release() {
    assert(_refCount > 0 && "release() of an object with no references left: a missing retain()?");
    if (--_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    // The count stays as it is, so an object queued twice is released twice.
    pool().push_back(this);
    return this;
}

void drainAutoreleasePool() {
    // Releasing can destroy objects whose destructors autorelease more; drain until empty.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        // Swapping first lets destructors run below append to the pool without invalidating this
        // loop's iterators.
        batch.swap(pool());
        for (Ref* r : batch) r->release();
    }
}

size_t autoreleasePoolSize() {
    return pool().size();
}

}  // namespace eng
