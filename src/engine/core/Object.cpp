/*
 * Gives each Object its slot in the shared table on construction and takes it back on destruction.
 * Freed slots form a last-in, first-out list linked through nextFree; a new object takes from that
 * list before the table grows.
 */
#include "engine/core/Object.h"

namespace Engine {

namespace {
size_t g_liveCount = 0;

ObjectId Take(Object* o) {
    using Detail::g_firstFreeSlot;
    using Detail::g_objectSlots;
    uint32_t index;
    // Slot 0 is never freed, so index 0 can mean an empty list.
    if (g_firstFreeSlot) {
        index = g_firstFreeSlot;
        g_firstFreeSlot = g_objectSlots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(g_objectSlots.size());
        g_objectSlots.emplace_back();
    }
    g_objectSlots[index].object = o;
    ++g_liveCount;
    return {index, g_objectSlots[index].generation};
}
}  // namespace

Object::Object() : _id(Take(this)) {}
Object::Object(const Object&) : _id(Take(this)) {}

Object::~Object() {
    Detail::ObjectSlot& s = Detail::g_objectSlots[_id.index];
    s.object = nullptr;
    // Generation 0 is never issued, so a default ObjectId can never match.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = Detail::g_firstFreeSlot;
    Detail::g_firstFreeSlot = _id.index;
    --g_liveCount;
}

size_t Object::LiveCount() { return g_liveCount; }

}  // namespace Engine
