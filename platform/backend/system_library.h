#pragma once
// A library of the system opened when a backend first needs it, not linked into the program: a run that shows
// nothing and plays no sound never loads the window's, sound's or GL's libraries (nor all that they pull in).
// A backend lists the functions it calls and reaches them through a table of pointers:
//
//   #define HAUL_FOO_FUNCTIONS(X) X(foo_open) X(foo_close)
//   struct FooLibrary { HAUL_FOO_FUNCTIONS(HAUL_LIBRARY_SLOT) };
//   static FooLibrary foo;
//   if (!OpenLibrary("libfoo.so.1", foo, problem, [](FooLibrary& table, auto&& find) {
//           HAUL_FOO_FUNCTIONS(HAUL_LIBRARY_FIND)
//       })) ...
//
// A library once opened stays for the rest of the process (its own threads and handlers may outlive any one
// window), so each table is filled once and kept.

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace haul::backend {

// A pointer to the function the system's header declares, filled when the library is opened.
#define HAUL_LIBRARY_SLOT(name) decltype(&::name) name = nullptr;
// Looks the slot up by its name (inside the fill function of OpenLibrary).
#define HAUL_LIBRARY_FIND(name) find(#name, table.name);

// Opens `soname` and fills `table` with `fill(table, find)`; false, with `problem` saying what is missing
// (the library, or the first of its functions that it lacks), when that fails.
template <class T, class Fill>
bool OpenLibrary(const char* soname, T& table, std::string& problem, Fill fill) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        problem = why ? why : std::string(soname) + " cannot be opened";
        return false;
    }
    const char* missing = nullptr;
    auto find = [&](const char* name, auto& slot) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle, name));
        if (!slot && !missing) missing = name;
    };
    fill(table, find);
    if (missing) {
        problem = std::string(soname) + " has no " + missing;
        return false;
    }
    return true;
}

}  // namespace haul::backend
