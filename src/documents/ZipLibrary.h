#pragma once
// libzip, loaded when the first document is opened rather than with the program: it brings
// libcrypto and more along, which every run that meets no document would pay for at start-up.
// The functions have libzip's own names and signatures; declarations of the types come from
// <zip.h>, nothing is linked.

#include <zip.h>

#include <string>

namespace vrx::documents::lz {

// Loads the library on the first call; false (with the reason in loadError()) when it cannot.
// The functions below may be called only after it returned true.
bool available();
const std::string& loadError();

void zip_discard(zip_t* archive);
void zip_source_free(zip_source_t* source);
void zip_error_init(zip_error_t* error);
void zip_error_fini(zip_error_t* error);
zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t length, int freeIt, zip_error_t* error);
void zip_source_keep(zip_source_t* source);
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error);
zip_int64_t zip_name_locate(zip_t* archive, const char* name, zip_flags_t flags);
void zip_stat_init(zip_stat_t* st);
int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st);
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags);
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length);
int zip_fclose(zip_file_t* file);
zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags);
const char* zip_get_name(zip_t* archive, zip_uint64_t index, zip_flags_t flags);
zip_int64_t zip_error_to_data(const zip_error_t* error, void* data, zip_uint64_t length);
void zip_error_set(zip_error_t* error, int ze, int se);
zip_source_t* zip_source_function(zip_t* archive, zip_source_callback callback, void* state);
int zip_file_replace(zip_t* archive, zip_uint64_t index, zip_source_t* source, zip_flags_t flags);
int zip_file_set_mtime(zip_t* archive, zip_uint64_t index, time_t mtime, zip_flags_t flags);
int zip_close(zip_t* archive);
const char* zip_strerror(zip_t* archive);
int zip_source_open(zip_source_t* source);
zip_int64_t zip_source_read(zip_source_t* source, void* data, zip_uint64_t length);
int zip_source_close(zip_source_t* source);

}  // namespace vrx::documents::lz
