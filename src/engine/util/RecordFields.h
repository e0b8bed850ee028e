/*
 * Turns one list of field names into a function that calls a visitor once per field, passing the
 * name as a string and the field itself as a non-const lvalue, so the same list serves for reading
 * and writing. LUMO_RECORD_FIELDS builds that function inside a class and LUMO_RECORD_EXTERNAL
 * builds it beside one. Both hand their list to LUMO_JSON_FOR_EACH, which counts the names, picks
 * the LUMO_JSON_F macro of that number and lets it peel off one name per step. A list holds 1 to
 * 40 names and is visited in the order written.
 */
#pragma once
// The field list of a record read from and written to JSON (engine/util/JsonRecord.h
// reads and writes them); this header needs no JSON library, so a header that only
// declares records includes it alone.
#define LUMO_JSON_EXPAND(x) x
// Answers its 41st argument, which is how the names are counted: the caller puts them in front of
// a falling list of macros, and each name pushes that list one place right. With three names, F40
// sits in place 4 and F3 lands in place 41.
#define LUMO_JSON_GET_MACRO(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, \
                            _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, NAME, ...) \
    NAME
// The last step of the ladder: one name left, so nothing more is expanded.
#define LUMO_JSON_F1(f, x) f(x)
// Applies f to the first name and passes the rest down one rung. A macro is not expanded again
// inside its own expansion, so each length needs a macro of its own. The steps put no separator
// between the results, so f must supply its own.
#define LUMO_JSON_F2(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F1(f, __VA_ARGS__))
#define LUMO_JSON_F3(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F2(f, __VA_ARGS__))
#define LUMO_JSON_F4(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F3(f, __VA_ARGS__))
#define LUMO_JSON_F5(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F4(f, __VA_ARGS__))
#define LUMO_JSON_F6(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F5(f, __VA_ARGS__))
#define LUMO_JSON_F7(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F6(f, __VA_ARGS__))
#define LUMO_JSON_F8(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F7(f, __VA_ARGS__))
#define LUMO_JSON_F9(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F8(f, __VA_ARGS__))
#define LUMO_JSON_F10(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F9(f, __VA_ARGS__))
#define LUMO_JSON_F11(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F10(f, __VA_ARGS__))
#define LUMO_JSON_F12(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F11(f, __VA_ARGS__))
#define LUMO_JSON_F13(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F12(f, __VA_ARGS__))
#define LUMO_JSON_F14(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F13(f, __VA_ARGS__))
#define LUMO_JSON_F15(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F14(f, __VA_ARGS__))
#define LUMO_JSON_F16(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F15(f, __VA_ARGS__))
#define LUMO_JSON_F17(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F16(f, __VA_ARGS__))
#define LUMO_JSON_F18(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F17(f, __VA_ARGS__))
#define LUMO_JSON_F19(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F18(f, __VA_ARGS__))
#define LUMO_JSON_F20(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F19(f, __VA_ARGS__))
#define LUMO_JSON_F21(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F20(f, __VA_ARGS__))
#define LUMO_JSON_F22(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F21(f, __VA_ARGS__))
#define LUMO_JSON_F23(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F22(f, __VA_ARGS__))
#define LUMO_JSON_F24(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F23(f, __VA_ARGS__))
#define LUMO_JSON_F25(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F24(f, __VA_ARGS__))
#define LUMO_JSON_F26(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F25(f, __VA_ARGS__))
#define LUMO_JSON_F27(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F26(f, __VA_ARGS__))
#define LUMO_JSON_F28(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F27(f, __VA_ARGS__))
#define LUMO_JSON_F29(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F28(f, __VA_ARGS__))
#define LUMO_JSON_F30(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F29(f, __VA_ARGS__))
#define LUMO_JSON_F31(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F30(f, __VA_ARGS__))
#define LUMO_JSON_F32(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F31(f, __VA_ARGS__))
#define LUMO_JSON_F33(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F32(f, __VA_ARGS__))
#define LUMO_JSON_F34(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F33(f, __VA_ARGS__))
#define LUMO_JSON_F35(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F34(f, __VA_ARGS__))
#define LUMO_JSON_F36(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F35(f, __VA_ARGS__))
#define LUMO_JSON_F37(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F36(f, __VA_ARGS__))
#define LUMO_JSON_F38(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F37(f, __VA_ARGS__))
#define LUMO_JSON_F39(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F38(f, __VA_ARGS__))
// The top rung. A longer list needs a new rung here, another numbered parameter before NAME in
// LUMO_JSON_GET_MACRO and the new macro at the head of the list in LUMO_JSON_FOR_EACH; the three
// must stay in step.
#define LUMO_JSON_F40(f, x, ...) f(x) LUMO_JSON_EXPAND(LUMO_JSON_F39(f, __VA_ARGS__))
// The macros must be listed from the highest number to the lowest, or a list would get the rung of
// another length. The chosen rung is then called with f and the same names.
#define LUMO_JSON_FOR_EACH(f, ...)                                                                                               \
    LUMO_JSON_EXPAND(LUMO_JSON_GET_MACRO(__VA_ARGS__, LUMO_JSON_F40, LUMO_JSON_F39, LUMO_JSON_F38, LUMO_JSON_F37, LUMO_JSON_F36, \
                                         LUMO_JSON_F35, LUMO_JSON_F34, LUMO_JSON_F33, LUMO_JSON_F32, LUMO_JSON_F31, LUMO_JSON_F30, \
                                         LUMO_JSON_F29, LUMO_JSON_F28, LUMO_JSON_F27, LUMO_JSON_F26, LUMO_JSON_F25, LUMO_JSON_F24, \
                                         LUMO_JSON_F23, LUMO_JSON_F22, LUMO_JSON_F21, LUMO_JSON_F20, LUMO_JSON_F19, LUMO_JSON_F18, \
                                         LUMO_JSON_F17, LUMO_JSON_F16, LUMO_JSON_F15, LUMO_JSON_F14, LUMO_JSON_F13, LUMO_JSON_F12, \
                                         LUMO_JSON_F11, LUMO_JSON_F10, LUMO_JSON_F9, LUMO_JSON_F8, LUMO_JSON_F7, LUMO_JSON_F6,     \
                                         LUMO_JSON_F5, LUMO_JSON_F4, LUMO_JSON_F3, LUMO_JSON_F2, LUMO_JSON_F1)(f, __VA_ARGS__))

// The semicolon ends each call, since the ladder adds none. The name lumoVisitor must match the
// parameter in LUMO_RECORD_FIELDS. Renaming a field also changes the string the visitor gets.
#define LUMO_JSON_VISIT_MEMBER(x) lumoVisitor(#x, x);
// The same for a function outside the class: fields are reached through lumoRecord, so they must
// be accessible from there.
#define LUMO_JSON_VISIT_EXTERNAL(x) lumoVisitor(#x, lumoRecord.x);

// Inside a class body: declares the serialized fields in order.
#define LUMO_RECORD_FIELDS(...)                                      \
    template <class LumoVisitorT>                                    \
    void LumoVisitFields(LumoVisitorT& lumoVisitor) {                \
        LUMO_JSON_FOR_EACH(LUMO_JSON_VISIT_MEMBER, __VA_ARGS__)      \
    }

// At namespace scope of Type (found by argument-dependent lookup).
#define LUMO_RECORD_EXTERNAL(Type, ...)                                          \
    template <class LumoVisitorT>                                                \
    inline void LumoVisitRecord(Type& lumoRecord, LumoVisitorT& lumoVisitor) {   \
        LUMO_JSON_FOR_EACH(LUMO_JSON_VISIT_EXTERNAL, __VA_ARGS__)                \
    }
