#pragma once
// Reflection: every component class registers its name, fields and operations once, in its
// own source file. Scene loading, template copies (with reference remapping), delayed calls
// by name, UI bindings, messages, the bot and debug inspection all go through it.
#include "platform/core/Arg.h"
#include "platform/core/Codec.h"
#include "platform/core/Component.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace tf {

enum Hook : uint32_t {
    HookAwake = 1u << 0,
    HookOnEnable = 1u << 1,
    HookOnDisable = 1u << 2,
    HookStart = 1u << 3,
    HookUpdate = 1u << 4,
    HookFixedUpdate = 1u << 5,
    HookLateUpdate = 1u << 6,
    HookContactEnter = 1u << 7,
    HookTriggerEnter = 1u << 8,
    HookOnDestroy = 1u << 9,
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<std::string(Component*, const Json&, ReadContext&)> read;
    std::function<Json(const Component*)> write;
    std::function<void(Component*, const Component*)> copy;
    std::function<void(Component*, RefVisitor&)> visit; // empty when the field holds no references
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component*, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::optional<std::type_index> baseType;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    uint32_t hooks = 0;
    /// The content check (see TypeBuilder::check); empty when the type has none.
    std::function<std::string(const Component&)> check;
    mutable const TypeInfo* baseCache = nullptr;

    /// The registered base class, or null for direct children of Component.
    const TypeInfo* base() const { return baseCache || !baseType ? baseCache : findBase(); }
    /// Finds a field or operation here or in a base class.
    const FieldInfo* findField(std::string_view name) const;
    const OpInfo* findOp(std::string_view name) const;
    /// True when this is `other` or derives from it. Asked for every component looked up by
    /// type, so it stays in the header.
    bool isA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base())
            if (t == &other) return true;
        return false;
    }
    /// Every field, base classes first.
    std::vector<const FieldInfo*> allFields() const;

private:
    const TypeInfo* findBase() const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(TypeInfo info);
    const TypeInfo* byName(std::string_view name) const;
    const TypeInfo* byType(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

/// Converts an argument to the kind an operation takes (int and float convert); false if not.
bool convertArg(const Arg& in, ArgKind want, Arg& out);

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    template <class F, class B> TypeBuilder& field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        FieldInfo f;
        f.name = name;
        f.typeName = Codec<F>::name();
        f.read = [member](Component* c, const Json& j, ReadContext& ctx) {
            std::string error = Codec<F>::read(j, static_cast<T*>(c)->*member, ctx);
            // A type that caches what its fields imply hears of writes made after set-up.
            if constexpr (requires(T& x) { x.fieldWritten(); }) static_cast<T*>(c)->fieldWritten();
            return error;
        };
        f.write = [member](const Component* c) { return Codec<F>::write(static_cast<const T*>(c)->*member); };
        f.copy = [member](Component* d, const Component* s) {
            static_cast<T*>(d)->*member = static_cast<const T*>(s)->*member;
        };
        if constexpr (Codec<F>::hasRefs)
            f.visit = [member](Component* c, RefVisitor& v) { Codec<F>::visit(static_cast<T*>(c)->*member, v); };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    /// Registers the type's content check: `fn` returns the first problem of a loaded
    /// component's authored data, or empty text when it can be played. The scene loader runs
    /// it on every component of this type (and of types derived from it) once the scene's
    /// references are resolved, and refuses the scene with the problem, naming the entity:
    ///   TF_COMPONENT(Spawner, Component) { t.field("count", &Spawner::count).check(&Spawner::validate); }
    ///   static std::string Spawner::validate(const Spawner& s);  // "count is -1", or ""
    TypeBuilder& check(std::string (*fn)(const T&)) {
        t_.check = [fn](const Component& c) { return fn(static_cast<const T&>(c)); };
        return *this;
    }

    template <class B> TypeBuilder& op(const char* name, void (B::*fn)()) {
        t_.ops.push_back({name, ArgKind::None, [fn](Component* c, const Arg&) { (static_cast<T*>(c)->*fn)(); }});
        return *this;
    }
    template <class B, class A> TypeBuilder& op(const char* name, void (B::*fn)(A)) {
        using V = std::remove_cvref_t<A>;
        ArgKind kind = kindOf<V>();
        t_.ops.push_back({name, kind, [fn](Component* c, const Arg& a) {
                              if constexpr (std::is_same_v<V, EntityRef>)
                                  (static_cast<T*>(c)->*fn)(EntityRef(std::get<EntityId>(a)));
                              else
                                  (static_cast<T*>(c)->*fn)(std::get<V>(a));
                          }});
        return *this;
    }

private:
    template <class V> static constexpr ArgKind kindOf() {
        if constexpr (std::is_same_v<V, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<V, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<V, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<V, std::string>) return ArgKind::String;
        else if constexpr (std::is_same_v<V, EntityRef> || std::is_same_v<V, EntityId>) return ArgKind::Entity;
        else static_assert(sizeof(V) == 0, "operations take int, float, bool, std::string or EntityRef");
    }
    TypeInfo& t_;
};

template <class T> uint32_t hookMask() {
    uint32_t m = 0;
#define TF_HOOK_BIT(fn, bit)                                                                                 \
    if constexpr (!std::is_same_v<decltype(&T::fn), decltype(&Component::fn)>) m |= bit;
    TF_HOOK_BIT(awake, HookAwake)
    TF_HOOK_BIT(onEnable, HookOnEnable)
    TF_HOOK_BIT(onDisable, HookOnDisable)
    TF_HOOK_BIT(start, HookStart)
    TF_HOOK_BIT(update, HookUpdate)
    TF_HOOK_BIT(fixedUpdate, HookFixedUpdate)
    TF_HOOK_BIT(lateUpdate, HookLateUpdate)
    TF_HOOK_BIT(onContactEnter, HookContactEnter)
    TF_HOOK_BIT(onTriggerEnter, HookTriggerEnter)
    TF_HOOK_BIT(onDestroy, HookOnDestroy)
#undef TF_HOOK_BIT
    return m;
}

template <class T, class Base>
const TypeInfo& registerComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo info;
    info.name = name;
    info.cppType = typeid(T);
    if constexpr (!std::is_same_v<Base, Component>) info.baseType = std::type_index(typeid(Base));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    info.hooks = hookMask<T>();
    TypeInfo& t = TypeRegistry::instance().add(std::move(info));
    if (describe) {
        TypeBuilder<T> b(t);
        describe(b);
    }
    return t;
}

/// The type information of T; registers T (without fields) on first use if no source file did.
template <class T> const TypeInfo& typeInfoOf() {
    // Registration replaces an early entry in place, so the address stays valid.
    static const TypeInfo* cached = [] {
        if (auto* t = TypeRegistry::instance().byType(typeid(T))) return t;
        return &registerComponent<T, Component>(typeid(T).name(), nullptr);
    }();
    return *cached;
}

} // namespace tf

/// Registers a component class in its source file:
///   TF_COMPONENT(GameManager, Component) { t.field("timer", &GameManager::timer); t.op("StartGame", ...); }
#define TF_COMPONENT(Type, Base)                                                                           \
    static void tfDescribe_##Type(::tf::TypeBuilder<Type>& t);                                               \
    [[maybe_unused]] static const ::tf::TypeInfo& tfRegistered_##Type =                                      \
        ::tf::registerComponent<Type, Base>(#Type, &tfDescribe_##Type);                                      \
    static void tfDescribe_##Type([[maybe_unused]] ::tf::TypeBuilder<Type>& t)
