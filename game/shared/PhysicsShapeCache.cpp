/*
 * Reads physics body definitions from plist files and makes engine bodies from them by name.
 * Loading turns a file into BodyDef objects held in _owned, while _byName and _byFile only point
 * at them, so whatever removes a definition must also clear it from both indexes. Making a body
 * looks up the definition, creates a fresh engine body and adds one shape per circle or polygon
 * outline. Lengths are divided by the scale factor once, at load time, and are used unchanged
 * afterwards.
 */
#include "game/shared/PhysicsShapeCache.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/node.h"
#include "engine/files/plist.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_shape.h"
#include "game/shared/PlistFields.h"

namespace {

const char* const kTag = "shapes";

int intOr(const eng::ValueMap& map, const char* key, int fallback) {
    const eng::Value* v = map.find(key);
    return v ? v->asInt() : fallback;
}

// Masks are 32 bits; -1 and 4294967295 both mean every bit.
uint32_t maskOr(const eng::ValueMap& map, const char* key, uint32_t fallback) {
    // The cast works modulo 2 to the 32nd, which is how -1 turns into 4294967295.
    return static_cast<uint32_t>(plistInteger(map, key, fallback));
}

bool boolOr(const eng::ValueMap& map, const char* key, bool fallback) {
    const eng::Value* v = map.find(key);
    return v ? v->asBool() : fallback;
}

// Divides, so a factor of 2 turns (30, 10) into (15, 5).
eng::Vec2 scaled(const eng::Vec2& p, float factor) {
    return {p.x / factor, p.y / factor};
}

}  // namespace

// A file that gives no limits leaves the body's speed and spin uncapped.
PhysicsShapeCache::BodyDef::BodyDef()
    : velocityLimit(eng::kPhysicsInfinity), angularVelocityLimit(eng::kPhysicsInfinity) {}

PhysicsShapeCache* PhysicsShapeCache::getInstance() {
    // Created at the first call and shared by all callers; its destructor runs at program exit.
    static PhysicsShapeCache cache;
    return &cache;
}

PhysicsShapeCache::~PhysicsShapeCache() {
    removeAllShapes();
}

bool PhysicsShapeCache::addShapesWithFile(const std::string& file) {
    // The engine's content scale factor is 1: lengths are taken as written.
    return addShapesWithFile(file, 1.0f);
}

bool PhysicsShapeCache::addShapesWithFile(const std::string& file, float factor) {
    // Written as a negated test so that NaN is refused too, as any comparison with NaN is false.
    // Zero would make the divisions below yield infinities.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        ENG_LOGW(kTag, "%s: scale factor %g refused (give one above 0); no shapes loaded", file.c_str(),
                 double(factor));
        return false;
    }
    // A missing or malformed file reads as an empty dictionary with one log line of the reader's.
    const eng::ValueMap root = eng::readPlist(file);
    if (root.empty()) return false;
    const int format = root.at("metadata").asMap().at("format").asInt();
    if (format != 1) {
        ENG_LOGW(kTag, "%s: shape format %d is not understood (write format 1); no shapes loaded",
                 file.c_str(), format);
        return false;
    }

    std::vector<const BodyDef*> list;
    for (const auto& [name, entry] : root.at("bodies").asMap()) {
        const eng::ValueMap& body = entry.asMap();
        // Each definition has its own heap allocation, so the pointers kept in the two indexes
        // stay valid when _owned grows.
        _owned.push_back({name, std::make_unique<BodyDef>()});
        BodyDef& def = *_owned.back().def;
        list.push_back(&def);
        // The first definition of a name keeps it.
        _byName.emplace(name, &def);

        // Every field is passed as its own fallback, so a key missing from the file keeps the
        // default from BodyDef.
        def.anchorPoint = plistPoint(body, "anchorpoint", def.anchorPoint);
        def.isDynamic = boolOr(body, "is_dynamic", def.isDynamic);
        def.affectedByGravity = boolOr(body, "affected_by_gravity", def.affectedByGravity);
        def.allowsRotation = boolOr(body, "allows_rotation", def.allowsRotation);
        def.linearDamping = plistReal(body, "linear_damping", def.linearDamping);
        def.angularDamping = plistReal(body, "angular_damping", def.angularDamping);
        def.velocityLimit = plistReal(body, "velocity_limit", def.velocityLimit);
        def.angularVelocityLimit = plistReal(body, "angular_velocity_limit", def.angularVelocityLimit);

        for (const eng::Value& item : body.at("fixtures").asVector()) {
            const eng::ValueMap& f = item.asMap();
            def.fixtures.emplace_back();
            FixtureData& fixture = def.fixtures.back();
            // Negative values become 0 here and in the next two lines. Zero as the first argument
            // also turns NaN into 0, because std::max returns its first argument when the
            // comparison fails.
            fixture.density = std::max(0.0f, plistReal(f, "density", fixture.density));
            fixture.restitution = std::max(0.0f, plistReal(f, "restitution", fixture.restitution));
            fixture.friction = std::max(0.0f, plistReal(f, "friction", fixture.friction));
            fixture.tag = intOr(f, "tag", fixture.tag);
            fixture.group = intOr(f, "group", fixture.group);
            fixture.categoryMask = maskOr(f, "category_mask", fixture.categoryMask);
            fixture.collisionMask = maskOr(f, "collision_mask", fixture.collisionMask);
            fixture.contactTestMask = maskOr(f, "contact_test_mask", fixture.contactTestMask);
            const std::string type = f.at("fixture_type").asString();
            if (type == "CIRCLE") {
                fixture.fixtureType = kCircle;
                const eng::ValueMap& circle = f.at("circle").asMap();
                // A radius of 40 with a factor of 2 is stored as 20; the centre shrinks by the
                // same factor.
                fixture.radius = plistReal(circle, "radius", 0.0f) / factor;
                fixture.center = scaled(plistPoint(circle, "position", eng::Vec2::ZERO), factor);
            } else if (type == "POLYGON") {
                fixture.fixtureType = kPolygon;
                // One fixture may hold several outlines; each becomes a shape of its own when a
                // body is made.
                for (const eng::Value& outline : f.at("polygons").asVector()) {
                    Polygon polygon;
                    for (const eng::Value& point : outline.asVector())
                        polygon.points.push_back(scaled(eng::pointFromString(point.asString()), factor));
                    polygon.vertexCount = int(polygon.points.size());
                    fixture.polygons.push_back(std::move(polygon));
                }
            } else {
                ENG_LOGW(kTag,
                         "%s: body \"%s\" has a fixture of type \"%s\" (write CIRCLE or POLYGON); the load "
                         "stops there",
                         file.c_str(), name.c_str(), type.c_str());
                // What was entered by name stays; a definition of this file that no name reaches could never
                // be found again (the file gets no entry), so it goes now.
                for (const BodyDef* d : list) {
                    const auto it = std::find_if(_owned.begin(), _owned.end(),
                                                 [d](const Held& h) { return h.def.get() == d; });
                    // If "box" was already known from another file, find returns that older
                    // definition, so this file's "box" is unreachable and is erased. A definition
                    // that its name does reach must stay, or _byName would point at freed memory.
                    if (it != _owned.end() && find(it->name) != d) _owned.erase(it);
                }
                return false;
            }
        }
    }
    // Entered only after the whole file was read, so a file whose load failed is unknown to
    // removeShapesWithFile and definitionsOfFile.
    _byFile[file] = std::move(list);
    return true;
}

// Invalidates every BodyDef pointer handed out before. The indexes are emptied before the
// definitions they point at are destroyed.
void PhysicsShapeCache::removeAllShapes() {
    _byName.clear();
    _byFile.clear();
    _owned.clear();
}

void PhysicsShapeCache::removeShapesWithFile(const std::string& file) {
    const auto entry = _byFile.find(file);
    if (entry == _byFile.end()) return;
    // The list is moved out first because erasing the entry destroys the vector inside it.
    const std::vector<const BodyDef*> listed = std::move(entry->second);
    _byFile.erase(entry);
    _owned.erase(std::remove_if(_owned.begin(), _owned.end(),
                                [&listed](const Held& h) {
                                    // Matched by address and not by name, so a definition of the
                                    // same name from another file survives.
                                    return std::find(listed.begin(), listed.end(), h.def.get()) !=
                                           listed.end();
                                }),
                 _owned.end());
    // The name index still holds pointers to the destroyed definitions until this rebuild.
    reindexNames();
}

// Deletes one definition and invalidates the caller's pointer. The pointer is only compared, not
// followed, so null or one this cache does not hold changes nothing.
void PhysicsShapeCache::safeDeleteBodyDef(const BodyDef* def) {
    const auto it =
        std::find_if(_owned.begin(), _owned.end(), [def](const Held& h) { return h.def.get() == def; });
    if (!def || it == _owned.end()) return;
    // The file lists have to drop the pointer too, or definitionsOfFile would hand out a dangling
    // one. The file's entry stays, even when its list becomes empty.
    for (auto& [file, list] : _byFile) list.erase(std::remove(list.begin(), list.end(), def), list.end());
    _owned.erase(it);
    reindexNames();
}

// Walks _owned in load order and emplace keeps the first entry, so the oldest remaining definition
// gets the name. If two files define "box" and the first is removed, "box" then means the second
// file's.
void PhysicsShapeCache::reindexNames() {
    _byName.clear();
    for (const Held& h : _owned) _byName.emplace(h.name, h.def.get());
}

const PhysicsShapeCache::BodyDef* PhysicsShapeCache::find(const std::string& name) const {
    const auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

// Tries the name as given, then without its last extension, so a picture name such as "cup.png"
// finds "cup" and "a.b.png" finds "a.b". The result is null when neither is known and is valid
// only until that definition is removed.
const PhysicsShapeCache::BodyDef* PhysicsShapeCache::getBodyDef(const std::string& name) const {
    if (const BodyDef* def = find(name)) return def;
    const size_t dot = name.rfind('.');
    return find(dot == std::string::npos ? name : name.substr(0, dot));
}

// Null means the file is not loaded, while an empty list means it is loaded with no definitions
// left. The list belongs to the cache and shrinks when a definition is deleted.
const std::vector<const PhysicsShapeCache::BodyDef*>* PhysicsShapeCache::definitionsOfFile(
    const std::string& file) const {
    const auto it = _byFile.find(file);
    return it == _byFile.end() ? nullptr : &it->second;
}

void PhysicsShapeCache::setBodyProperties(eng::PhysicsBody* body, const BodyDef& def) const {
    if (!body) return;
    body->setGravityEnable(def.affectedByGravity);
    body->setDynamic(def.isDynamic);
    body->setRotationEnable(def.allowsRotation);
    body->setLinearDamping(def.linearDamping);
    body->setAngularDamping(def.angularDamping);
    body->setVelocityLimit(def.velocityLimit);
    body->setAngularVelocityLimit(def.angularVelocityLimit);
}

void PhysicsShapeCache::setShapeProperties(eng::PhysicsShape* shape, const FixtureData& fixture) const {
    if (!shape) return;
    shape->setGroup(fixture.group);
    shape->setCategoryBitmask(fixture.categoryMask);
    shape->setCollisionBitmask(fixture.collisionMask);
    shape->setContactTestBitmask(fixture.contactTestMask);
    shape->setTag(fixture.tag);
}

// Each call makes a new body, so sprites sharing a name do not share a body. An unknown name gives
// null.
eng::PhysicsBody* PhysicsShapeCache::createBodyWithName(const std::string& name) const {
    const BodyDef* def = getBodyDef(name);
    if (!def) return nullptr;
    eng::PhysicsBody* body = eng::PhysicsBody::create();
    setBodyProperties(body, *def);
    for (const FixtureData& fixture : def->fixtures) {
        const eng::PhysicsMaterial material(fixture.density, fixture.restitution, fixture.friction);
        // Shared by both fixture types, so a circle and each outline get the same masks, group and
        // tag from their fixture.
        auto add = [&](eng::PhysicsShape* shape) {
            // The engine refuses a degenerate outline (one log line) and gives nullptr.
            if (!shape) return;
            setShapeProperties(shape, fixture);
            body->addShape(shape);
        };
        if (fixture.fixtureType == kCircle) {
            // Only circles have their centre read from the file; outlines pass the default one,
            // their position being in the points themselves.
            add(eng::PhysicsShapeCircle::create(fixture.radius, material, fixture.center));
        } else {
            for (const Polygon& polygon : fixture.polygons)
                add(eng::PhysicsShapePolygon::create(polygon.points, material, fixture.center));
        }
    }
    return body;
}

bool PhysicsShapeCache::setBodyOnSprite(const std::string& name, eng::Node* sprite) const {
    // Checked before the body is made, so no body is created without a node to take it.
    if (!sprite) return false;
    eng::PhysicsBody* body = createBodyWithName(name);
    if (!body) return false;
    eng::setPhysicsBody(sprite, body);
    // This lookup cannot miss: createBodyWithName has just found the same name. The anchor is part
    // of the definition but not of the body, so it has to be set on the node here.
    sprite->setAnchorPoint(getBodyDef(name)->anchorPoint);
    return true;
}
