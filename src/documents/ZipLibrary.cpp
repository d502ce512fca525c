/*
 * Forwards libzip calls through function pointers taken from a library that is opened at run time.
 * The first use of api() runs load(), which opens the library, looks up each function by name and
 * records either success or a reason. That one result is kept for the rest of the run and shared
 * by available(), loadError() and the forwarding functions. The forwarding functions do not test
 * their pointer, so a call after a failed load would go through a null pointer.
 */
#include "documents/ZipLibrary.h"

#include <dlfcn.h>

namespace vrx::documents::lz {

namespace {

// The pointer types are taken from the declarations in <zip.h>, so they follow the header's
// signatures. decltype does not evaluate its operand, so no link-time reference to libzip arises.
// The leading :: is needed because this namespace declares functions of the same names.
struct Api {
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_error_init) error_init = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&::zip_source_keep) source_keep = nullptr;
    decltype(&::zip_open_from_source) open_from_source = nullptr;
    decltype(&::zip_name_locate) name_locate = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_get_name) get_name = nullptr;
    decltype(&::zip_error_to_data) error_to_data = nullptr;
    decltype(&::zip_error_set) error_set = nullptr;
    decltype(&::zip_source_function) source_function = nullptr;
    decltype(&::zip_file_replace) file_replace = nullptr;
    decltype(&::zip_file_set_mtime) file_set_mtime = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    decltype(&::zip_source_open) source_open = nullptr;
    decltype(&::zip_source_read) source_read = nullptr;
    decltype(&::zip_source_close) source_close = nullptr;
    // True only when the library opened and every lookup succeeded.
    bool loaded = false;
    std::string error;
};

// Function is deduced from the field passed as out, which gives the untyped address from dlsym its
// type. The compiler cannot check that the name fits the field; a mismatch would call one function
// with another's signature. Once ok is false it stays false, whatever later lookups find.
template <typename Function>
void bind(void* library, const char* name, Function& out, bool& ok)
{
    out = reinterpret_cast<Function>(::dlsym(library, name));
    ok = ok && out != nullptr;
}

// The library handle is never closed, since the pointers in the result are valid only while the
// library stays loaded.
Api load()
{
    Api api;
    // The name the program was built against, found where the linker would find it.
    void* library = ::dlopen(VRX_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    // With RTLD_NOW, a symbol the library itself cannot resolve makes the opening fail here
    // instead of a later call. RTLD_LOCAL keeps its symbols out of the lookup for other libraries.
    if (library == nullptr) {
        // dlerror may return null, and its text may be overwritten by a later dl call, so it is
        // copied into the string at once.
        const char* reason = ::dlerror();
        api.error = reason != nullptr ? reason : "cannot load " VRX_LIBZIP_SONAME;
        return api;
    }
    bool ok = true;
    // A new function needs a field in Api, a line here and a forwarding function below, plus its
    // declaration in the header.
    bind(library, "zip_discard", api.discard, ok);
    bind(library, "zip_source_free", api.source_free, ok);
    bind(library, "zip_error_init", api.error_init, ok);
    bind(library, "zip_error_fini", api.error_fini, ok);
    bind(library, "zip_source_buffer_create", api.source_buffer_create, ok);
    bind(library, "zip_source_keep", api.source_keep, ok);
    bind(library, "zip_open_from_source", api.open_from_source, ok);
    bind(library, "zip_name_locate", api.name_locate, ok);
    bind(library, "zip_stat_init", api.stat_init, ok);
    bind(library, "zip_stat_index", api.stat_index, ok);
    bind(library, "zip_fopen_index", api.fopen_index, ok);
    bind(library, "zip_fread", api.fread, ok);
    bind(library, "zip_fclose", api.fclose, ok);
    bind(library, "zip_get_num_entries", api.get_num_entries, ok);
    bind(library, "zip_get_name", api.get_name, ok);
    bind(library, "zip_error_to_data", api.error_to_data, ok);
    bind(library, "zip_error_set", api.error_set, ok);
    bind(library, "zip_source_function", api.source_function, ok);
    bind(library, "zip_file_replace", api.file_replace, ok);
    bind(library, "zip_file_set_mtime", api.file_set_mtime, ok);
    bind(library, "zip_close", api.close, ok);
    bind(library, "zip_strerror", api.strerror, ok);
    bind(library, "zip_source_open", api.source_open, ok);
    bind(library, "zip_source_read", api.source_read, ok);
    bind(library, "zip_source_close", api.source_close, ok);
    // One missing function makes the whole library count as not loaded, even though the other
    // pointers are set.
    api.loaded = ok;
    if (!ok) api.error = VRX_LIBZIP_SONAME " lacks a function the program needs";
    return api;
}

const Api& api()
{
    // Initialised once, on the first call; threads arriving meanwhile wait for it. A failure is
    // kept as well, so loading is not tried again in this run.
    static const Api loaded = load();
    return loaded;
}

}  // namespace

bool available() { return api().loaded; }
// Refers to the string in the static result, so it stays valid; it is empty after a successful
// load. Calling this first also triggers the load.
const std::string& loadError() { return api().error; }

void zip_discard(zip_t* archive) { api().discard(archive); }
void zip_source_free(zip_source_t* source) { api().source_free(source); }
void zip_error_init(zip_error_t* error) { api().error_init(error); }
void zip_error_fini(zip_error_t* error) { api().error_fini(error); }
// With freeIt set, libzip releases data with free(), so it must come from malloc; otherwise the
// buffer must outlive the source.
zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t length, int freeIt, zip_error_t* error) { return api().source_buffer_create(data, length, freeIt, error); }
void zip_source_keep(zip_source_t* source) { api().source_keep(source); }
// On success the archive takes over the source; on failure the caller still has to free it.
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) { return api().open_from_source(source, flags, error); }
zip_int64_t zip_name_locate(zip_t* archive, const char* name, zip_flags_t flags) { return api().name_locate(archive, name, flags); }
void zip_stat_init(zip_stat_t* st) { api().stat_init(st); }
int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st) { return api().stat_index(archive, index, flags, st); }
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) { return api().fopen_index(archive, index, flags); }
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length) { return api().fread(file, buffer, length); }
int zip_fclose(zip_file_t* file) { return api().fclose(file); }
zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) { return api().get_num_entries(archive, flags); }
const char* zip_get_name(zip_t* archive, zip_uint64_t index, zip_flags_t flags) { return api().get_name(archive, index, flags); }
zip_int64_t zip_error_to_data(const zip_error_t* error, void* data, zip_uint64_t length) { return api().error_to_data(error, data, length); }
void zip_error_set(zip_error_t* error, int ze, int se) { api().error_set(error, ze, se); }
// libzip calls the callback while it reads the source, for a replaced entry during zip_close, so
// state must live until then.
zip_source_t* zip_source_function(zip_t* archive, zip_source_callback callback, void* state) { return api().source_function(archive, callback, state); }
int zip_file_replace(zip_t* archive, zip_uint64_t index, zip_source_t* source, zip_flags_t flags) { return api().file_replace(archive, index, source, flags); }
int zip_file_set_mtime(zip_t* archive, zip_uint64_t index, time_t mtime, zip_flags_t flags) { return api().file_set_mtime(archive, index, mtime, flags); }
// Writes the pending changes and frees the archive. When it fails the archive is still open, and
// zip_discard has to release it.
int zip_close(zip_t* archive) { return api().close(archive); }
const char* zip_strerror(zip_t* archive) { return api().strerror(archive); }
int zip_source_open(zip_source_t* source) { return api().source_open(source); }
zip_int64_t zip_source_read(zip_source_t* source, void* data, zip_uint64_t length) { return api().source_read(source, data, length); }
int zip_source_close(zip_source_t* source) { return api().source_close(source); }

}  // namespace vrx::documents::lz
