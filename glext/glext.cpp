// The resolvers: each slot starts aimed at its own resolver, which looks the name up on every
// call until the lookup succeeds, then rebinds the slot and forwards the call unchanged. Bound
// slots cost one indirect call and nothing else.
#include "glext/slots.h"

namespace {

// What a call returns when the implementation lacks its function: nothing, false, 0 or null.
template <typename Result>
Result zeroOf() {
    return Result();
}
template <>
void zeroOf<void>() {}

// The lookup hands back a generic PROC; the slot's own type is the published prototype. Going
// through void(*)() is the conversion compilers accept between unrelated function types.
template <typename Slot>
Slot slotFromProc(PROC found) {
    return reinterpret_cast<Slot>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

#define DAVIRIZE_GLEXT_ENTRY(result, name, parameters, arguments) \
    static result APIENTRY resolve_##name parameters {            \
        PROC found = wglGetProcAddress(#name);                    \
        if (found == nullptr) {                                   \
            return zeroOf<result>();                              \
        }                                                         \
        glext::name = slotFromProc<glext::name##Slot>(found);     \
        return glext::name arguments;                             \
    }                                                             \
    glext::name##Slot glext::name = resolve_##name;
#include "glext/entry_points.inc"
#undef DAVIRIZE_GLEXT_ENTRY
